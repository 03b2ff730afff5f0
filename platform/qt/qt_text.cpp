/*
 * Converts between byte strings and QString, with separate routes for texts and paths.
 */
#include "platform/qt/qt_text.h"

#include <QFile>
#include <QStringDecoder>

namespace vorn {

QString ToQString(const std::string& text) {
  // Stateless makes a sequence cut off at the end an error instead of keeping it for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (!utf8.hasError()) return s;
  // A lone byte E9 fails as UTF-8 and becomes é here.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) { return text.toStdString(); }

QString PathToQString(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromQString(const QString& path) {
  QByteArray b = QFile::encodeName(path);
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace vorn
