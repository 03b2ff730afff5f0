#pragma once
// The image writer of Save Graphics: saves a picture to BMP, PNG, JPEG (with a quality),
// TIFF or GIF, chosen by the file name's extension. The encoders are listed once when the
// writer is made; each lists its extension patterns ("*.JPG;*.JPEG;..."), matched without
// regard to letter case. GIF goes through giflib (256 colours: the picture's own when it
// has no more, else a fixed colour cube); the others through Qt's image writers.
//
// A failure is reported through onError with a status code and its text, and the call
// returns false. An extension no encoder lists returns false without a report. The file
// is written to a temporary name and renamed into place.

#include <QImage>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vorn {

// Status codes of the writer's reports.
enum ImageStatus : int {
  kImageOk = 0,
  kImageGenericError = 1,
  kImageInvalidParameter = 2,
  kImageOutOfMemory = 3,
  kImageWin32Error = 7,
  kImageAccessDenied = 12,
  kImageUnknownFormat = 13,
};

class ImageWriter {
public:
  ImageWriter();

  // True when the file was written. quality (0..100) is used by JPEG only.
  bool PictureBoxToFile(const QImage& pic, const std::string& sFilename, int lQuality);

  // The text of a status code ("Unknown GDI+ Error" for 0 and unknown codes).
  static std::string GdiErrorString(int lError);
  // The text after the last "." of the name; empty without a "." or when a "\" or "/"
  // follows it (a dot in a folder name).
  static std::string ExtensionOfPath(const std::string& name);

  // The encoder index of an extension pattern such as "*.jpg", or -1.
  int EncoderIndexOfExtension(const std::string& pattern) const;
  int EncoderCount() const { return static_cast<int>(formats_.size()); }

  // Raised on every failure: status code and its text.
  std::function<void(int lGdiError, const std::string& sErrorDesc)> onError;

private:
  void AddEncoderExtensionList(const std::string& list, char separator, int index);
  void Raise(int status);

  std::vector<std::string> formats_;       // per encoder: Qt format name, or "gif"
  std::map<std::string, int> extensions_;  // upper-case pattern -> encoder index
};

// The GIF bytes of a picture (giflib), or false with a description.
bool EncodeGif(const QImage& pic, std::string& bytes, std::string& error);

}  // namespace vorn
