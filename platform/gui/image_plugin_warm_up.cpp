#include "platform/gui/image_plugin_warm_up.h"

#include <QBuffer>
#include <QImageReader>

namespace zp::platform {

// A reader asked for a format of Qt's own asks every plugin first, which
// loads them all; an empty device is enough, nothing is read from it.
void LoadImagePlugins() {
  QBuffer nothing;
  nothing.open(QIODevice::ReadOnly);
  QImageReader reader(&nothing, "png");
  (void)reader.canRead();
}

}  // namespace zp::platform
