/*
 * Writes a picture to a file in the format its extension names. The constructor fills formats_ and
 * maps each extension pattern to an index into it; PictureBoxToFile looks the extension up there
 * and encodes the whole picture in memory, through EncodeGif for GIF and QImageWriter for the
 * rest. The file is written only after encoding succeeds. An unknown extension just returns false,
 * while later failures also go to onError.
 */
#include "graph/image_writer.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include <gif_lib.h>

#include "base/text_file.h"

namespace vorn {
namespace {

std::string Upper(std::string s) {
  // The cast matters: toupper is undefined for negative values, which a plain char above 127 may
  // be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The GIF library's write callback: UserData is the string given to EGifOpen, and returning n
// reports that all bytes were taken.
int AppendBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::string*>(gif->UserData);
  out->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
  return n;
}

}  // namespace

// On failure error holds the reason and bytes is left as it was.
bool EncodeGif(const QImage& pic, std::string& bytes, std::string& error) {
  const QImage img = pic.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  // GIF stores width and height in 16 bits each, hence the limit of 65535.
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) {
    error = "The picture cannot be written as GIF.";
    return false;
  }
  // The picture's own colours when they fit, else a 6 x 7 x 6 colour cube.
  std::unordered_map<QRgb, int> index;
  std::vector<QRgb> palette;
  bool exact = true;
  for (int y = 0; y < h && exact; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      // Drops the alpha byte, so colours are compared by red, green and blue alone; the second
      // pass masks the same way to find them again.
      const QRgb c = row[x] & 0xFFFFFFu;
      if (index.count(c) != 0) continue;
      // Tested before adding: a picture with exactly 256 colours keeps them, and the 257th
      // switches to the cube.
      if (palette.size() == 256) {
        exact = false;
        break;
      }
      index.emplace(c, static_cast<int>(palette.size()));
      palette.push_back(c);
    }
  }
  // Rounds each channel to its nearest level. Red 200, green 30, blue 40 gives levels 4, 1, 1 and
  // index (4 * 7 + 1) * 6 + 1 = 175, which the palette below holds as 204, 42, 51. The loops there
  // must keep this order, blue fastest.
  auto cube = [](QRgb c) {
    const int r = (qRed(c) * 5 + 127) / 255, g = (qGreen(c) * 6 + 127) / 255, b = (qBlue(c) * 5 + 127) / 255;
    return (r * 7 + g) * 6 + b;
  };
  if (!exact) {
    palette.clear();
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b) palette.push_back(qRgb(r * 255 / 5, g * 255 / 6, b * 255 / 5));
  }
  // GifMakeMapObject wants a power of two, so the table has 256 entries; those past the palette's
  // end, four of them for the cube's 252 colours, stay black.
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = GifColorType{static_cast<GifByteType>(qRed(palette[i])), static_cast<GifByteType>(qGreen(palette[i])),
                              static_cast<GifByteType>(qBlue(palette[i]))};
  // The map stays owned here, since the library copies it into the screen descriptor; each return
  // below frees it first.
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  if (map == nullptr) {
    error = "Out of memory.";
    return false;
  }
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, AppendBytes, &err);
  if (gif == nullptr) {
    GifFreeMapObject(map);
    error = GifErrorString(err) ? GifErrorString(err) : "GIF error";
    return false;
  }
  bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<size_t>(w));
  for (int y = 0; y < h && ok; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = row[x] & 0xFFFFFFu;
      // When exact is set the first pass has entered every pixel's colour, so index[c] finds an
      // entry and adds none.
      line[static_cast<size_t>(x)] = static_cast<GifPixelType>(exact ? index[c] : cube(c));
    }
    ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
  }
  // Read before closing, because EGifCloseFile frees gif. Closing also writes the end of the file,
  // so its own failure counts, but it does not replace an earlier error.
  if (!ok) error = GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "GIF error";
  if (EGifCloseFile(gif, &err) != GIF_OK && ok) {
    ok = false;
    error = GifErrorString(err) ? GifErrorString(err) : "GIF error";
  }
  GifFreeMapObject(map);
  if (ok) bytes = std::move(out);
  return ok;
}

ImageWriter::ImageWriter() {
  // Each encoder with the patterns it lists; only those the platform can write.
  struct Encoder {
    const char* format;
    const char* patterns;
  };
  static const Encoder kEncoders[] = {
      {"bmp", "*.BMP;*.DIB;*.RLE"}, {"jpeg", "*.JPG;*.JPEG;*.JPE;*.JFIF"}, {"gif", "*.GIF"},
      {"tiff", "*.TIF;*.TIFF"},      {"png", "*.PNG"},
  };
  const QList<QByteArray> qtFormats = QImageWriter::supportedImageFormats();
  for (const Encoder& e : kEncoders) {
    // GIF goes through EncodeGif, so it is listed whether or not Qt can write it.
    const bool viaQt = std::string(e.format) != "gif";
    if (viaQt && !qtFormats.contains(QByteArray(e.format))) continue;
    formats_.push_back(e.format);
  }
  // Listed from the last encoder to the first, as the patterns are added.
  for (int i = static_cast<int>(formats_.size()) - 1; i >= 0; --i) {
    // The index stored is the place in formats_, which can differ from the place in kEncoders when
    // a format was left out.
    for (const Encoder& e : kEncoders)
      if (formats_[static_cast<size_t>(i)] == e.format) AddEncoderExtensionList(e.patterns, ';', i);
  }
}

void ImageWriter::AddEncoderExtensionList(const std::string& list, char separator, int index) {
  size_t start = 0;
  for (;;) {
    const size_t sep = list.find(separator, start);
    // For "*.TIF;*.TIFF" the first separator is at 5, so "*.TIF" is entered and the search goes on
    // from 6. The last part has no separator after it; it is trimmed, and skipped if empty.
    if (sep == std::string::npos) {
      const std::string last = Trim(list.substr(start));
      if (!last.empty()) extensions_.emplace(Upper(last), index);
      return;
    }
    extensions_.emplace(Upper(list.substr(start, sep - start)), index);
    start = sep + 1;
  }
}

int ImageWriter::EncoderIndexOfExtension(const std::string& pattern) const {
  const auto it = extensions_.find(Upper(pattern));
  return it == extensions_.end() ? -1 : it->second;
}

std::string ImageWriter::ExtensionOfPath(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  // A separator after the last dot means the dot belongs to a directory: "a.b/c" has no extension,
  // while "a.tar.gz" gives "gz".
  if (name.find_first_of("\\/", dot) != std::string::npos) return {};
  return name.substr(dot + 1);
}

void ImageWriter::Raise(int status) {
  if (onError) onError(status, GdiErrorString(status));
}

bool ImageWriter::PictureBoxToFile(const QImage& pic, const std::string& sFilename, int lQuality) {
  const std::string ext = ExtensionOfPath(sFilename);
  // A name without an extension gives "*.", which matches no pattern and so ends in the plain
  // false below.
  const int index = EncoderIndexOfExtension("*." + ext);
  if (index < 0) return false;
  if (pic.isNull()) {
    Raise(kImageInvalidParameter);
    return false;
  }
  const std::string& format = formats_[static_cast<size_t>(index)];
  std::string bytes;
  if (format == "gif") {
    std::string error;
    if (!EncodeGif(pic, bytes, error)) {
      Raise(kImageGenericError);
      return false;
    }
  } else {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArray(format.c_str()));
    // A match means ext is not empty. Of the listed patterns just the JPEG ones begin with J, so
    // the first letter is enough to choose where the quality applies.
    if (ext[0] == 'J' || ext[0] == 'j') writer.setQuality(lQuality);
    if (!writer.write(pic)) {
      Raise(writer.error() == QImageWriter::UnsupportedFormatError ? kImageUnknownFormat : kImageGenericError);
      return false;
    }
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
  }
  if (!WriteFileReplacing(sFilename, bytes).ok) {
    Raise(kImageWin32Error);
    return false;
  }
  return true;
}

std::string ImageWriter::GdiErrorString(int lError) {
  static const char* const kTexts[] = {"Generic Error",
                                       "Invalid Parameter",
                                       "Out Of Memory",
                                       "Object Busy",
                                       "Insufficient Buffer",
                                       "Not Implemented",
                                       "Win32 Error",
                                       "Wrong State",
                                       "Aborted",
                                       "File Not Found",
                                       "Value Overflow",
                                       "Access Denied",
                                       "Unknown Image Format",
                                       "FontFamily Not Found",
                                       "FontStyle Not Found",
                                       "Not TrueType Font",
                                       "Unsupported Gdiplus Version",
                                       "Gdiplus Not Initialized",
                                       "Property Not Found",
                                       "Property Not Supported"};
  // Statuses count from 1 and the table from 0: status 2 gives "Invalid Parameter". Zero, negative
  // and larger values get the general text.
  if (lError >= 1 && lError <= 20) return kTexts[lError - 1];
  return "Unknown GDI+ Error";
}

}  // namespace vorn
