#pragma once
// The main window's graph surface: shows the graph picture, keeps it the size of the
// widget (a resize redraws the graph) and repaints whenever the graph refreshes.

#include <QWidget>

namespace vorn {

class GraphDisplay;

class GraphView : public QWidget {
  Q_OBJECT
public:
  explicit GraphView(GraphDisplay& display, QWidget* parent = nullptr);
  ~GraphView() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  GraphDisplay& display_;
};

}  // namespace vorn
