/*
 * Turns a scroll bar's actions into calls of the owner's callback, which must set the new value
 * itself for the bar to move.
 */
#include "platform/gui/scroll_steps.h"

namespace zp::platform {

void ConnectScrollSteps(QScrollBar* bar, std::function<void(ScrollStep, int)> onStep) {
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, onStep = std::move(onStep)](int action) {
    // Qt has moved the slider position but not yet the value, so the target is read before it is
    // undone: at value 10 with a single step of 1, thumb is 11 and the bar stays at 10.
    const int thumb = bar->sliderPosition();
    bar->setSliderPosition(bar->value());
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: onStep(ScrollStep::LineLess, thumb); break;
      case QAbstractSlider::SliderSingleStepAdd: onStep(ScrollStep::LineMore, thumb); break;
      case QAbstractSlider::SliderPageStepSub: onStep(ScrollStep::PageLess, thumb); break;
      case QAbstractSlider::SliderPageStepAdd: onStep(ScrollStep::PageMore, thumb); break;
      case QAbstractSlider::SliderToMinimum: onStep(ScrollStep::ToMinimum, thumb); break;
      case QAbstractSlider::SliderToMaximum: onStep(ScrollStep::ToMaximum, thumb); break;
      case QAbstractSlider::SliderMove: onStep(ScrollStep::Thumb, thumb); break;
      default: break;
    }
  });
}

}  // namespace zp::platform
