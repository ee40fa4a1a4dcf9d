#pragma once
// Every control of our windows and dialogs carries its id in the property
// "controlId", so code and tests find controls by the ids they are known by.

#include <QWidget>

namespace zp::platform {

// The child of `parent` with control id `id`; none for -1, which names
// controls nothing refers to.
inline QWidget* FindControl(const QWidget* parent, int id) {
  if (id == -1 || !parent) return nullptr;
  for (QWidget* w : parent->findChildren<QWidget*>()) {
    if (w->property("controlId").toInt() == id) return w;
  }
  return nullptr;
}

}  // namespace zp::platform
