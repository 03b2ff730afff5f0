#pragma once
// The mixer dialogs' graph: captions, fixed axis ranges, a trace label and points added
// one at a time, drawn with a grid.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

#include "mixer/conversion_loss_measurement.h"

namespace vorn {

class MixGraphWidget : public QWidget, public MixGraph {
  Q_OBJECT
public:
  explicit MixGraphWidget(QWidget* parent = nullptr);

  void Clear() override;
  void Captions(const std::string& x, const std::string& y) override;
  void Ranges(double xMin, double xMax, double yMin, double yMax) override;
  void TraceLabel(const std::string& label) override;
  void ShowLabel() override;
  void Plot(double x, double y) override;
  void TraceColour(int red, int green, int blue) override;
  void AddTrace() override;
  void PlotOn(int trace, double x, double y) override;

  const std::vector<std::pair<double, double>>& Points() const { return points_; }

  // The x axis labels: the value at every other grid line, centred under it and kept
  // whole inside the widget (the last one ends at the right edge).
  struct AxisLabel {
    QRectF rect;
    QString text;
  };
  std::vector<AxisLabel> XLabels() const;
  QFont LabelFont() const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QRectF PlotArea() const;

  QString xCaption_, yCaption_, label_;
  double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
  bool showLabel_ = false;
  std::vector<std::pair<double, double>> points_;
  // Trace 0 is points_ (yellow unless coloured); further traces after AddTrace.
  struct Trace {
    QColor colour{Qt::yellow};
    QString name;
    std::vector<std::pair<double, double>> points;
  };
  QColor colour0_{Qt::yellow};
  std::vector<Trace> more_;
};

}  // namespace vorn
