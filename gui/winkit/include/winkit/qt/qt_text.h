// 16-bit texts of the controllers as QString and back.
#pragma once

#include <QString>
#include <string>

namespace winkit::qt {

inline QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::u16string FromQString(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<size_t>(text.size()));
}
// A native (UTF-8) path as QString and back.
inline QString PathToQString(const std::string& path) { return QString::fromUtf8(path.c_str()); }
inline std::string PathFromQString(const QString& path) { return path.toUtf8().toStdString(); }

}  // namespace winkit::qt
