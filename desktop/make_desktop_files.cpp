// Writes the installed desktop files that come from the programs' own code:
// the editor's desktop entry and MIME package (the ones it also writes for
// an uninstalled copy) and both programs' icons as PNG, drawn by the code
// that draws their window icons.
//   make_desktop_files OUTPUT_FOLDER

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <iostream>
#include <string>

#include "app/file_type_registration.h"
#include "converter/gui/converter_icon.h"
#include "resources/app_icon.h"

namespace {

bool Write(const QString& path, const std::string& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

bool WriteIcons(const QString& folder, const QString& id, const QIcon& icon) {
  for (int size : {48, 256}) {
    const QString dir = QStringLiteral("%1/%2x%2").arg(folder).arg(size);
    if (!QDir().mkpath(dir) || !icon.pixmap(size, size).save(dir + QLatin1Char('/') + id + QStringLiteral(".png")))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_desktop_files OUTPUT_FOLDER\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString editorId = QString::fromLatin1(zp::kDesktopId);
  const bool ok = QDir().mkpath(out) &&
                  Write(out + QLatin1Char('/') + editorId + QStringLiteral(".desktop"),
                        zp::EditorDesktopEntry("vxzp")) &&
                  Write(out + QLatin1Char('/') + editorId + QStringLiteral(".xml"), zp::MimePackage()) &&
                  WriteIcons(out + QStringLiteral("/icons"), editorId, zp::res::AppIcon()) &&
                  WriteIcons(out + QStringLiteral("/icons"), QStringLiteral("org.voxandel.zpconv"),
                             zp::conv::ConverterIcon());
  if (!ok) std::cerr << "make_desktop_files: cannot write into " << argv[1] << "\n";
  return ok ? 0 : 1;
}
