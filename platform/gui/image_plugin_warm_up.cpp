#include "platform/gui/image_plugin_warm_up.h"

#include <QBuffer>
#include <QImageReader>

namespace zp::platform {

// A reader asked for a format of Qt's own asks every plugin first, which
// loads them all; an empty device is enough, nothing is read from it.
ImagePluginWarmUp::ImagePluginWarmUp()
    : thread_([] {
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader reader(&nothing, "png");
        (void)reader.canRead();
      }) {}

ImagePluginWarmUp::~ImagePluginWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zp::platform
