#pragma once
// "EnvelopeBox": an envelope as six points over its axes. Each point takes
// its time step and level from scroll bars of the hosting dialog, and
// dragging a point moves those scroll bars.

#include <QRect>
#include <QWidget>
#include <array>

class QScrollBar;

namespace zp {

// What the graph needs from the dialog framework for a scroll bar it moved.
class EnvelopeHost {
 public:
  virtual ~EnvelopeHost() = default;
  virtual void ShowValue(QScrollBar* bar) = 0;   // rewrite its value text
  virtual void StoreValue(QScrollBar* bar) = 0;  // into its program byte
  virtual void Transmit() = 0;                   // SendProgramDump
};

struct EnvelopePoint {
  int x = 0;
  int y = 0;
  QRect handle;
  QScrollBar* levelBar = nullptr;
  QScrollBar* timeBar = nullptr;
};

class EnvelopeBox : public QWidget {
  Q_OBJECT
 public:
  EnvelopeBox(bool grayMode, QWidget* parent);

  // The three set-ups, by the first EG scroll bar's control id in `dialog`.
  void BindPitchEg(int firstId, QWidget* dialog, EnvelopeHost* host);  // EBM_BINDPITCHEG
  void BindVdfEg(int firstId, QWidget* dialog, EnvelopeHost* host);    // EBM_BINDVDFEG
  void BindVdaEg(int firstId, QWidget* dialog, EnvelopeHost* host);    // EBM_BINDVDAEG
  void Refresh();                                                      // EBM_REFRESH

  const std::array<EnvelopePoint, 6>& Points() const { return points_; }
  int Selected() const { return selected_; }
  bool PositiveOnly() const { return positiveOnly_; }

  static constexpr int kLeft = 12;
  static constexpr int kZero = 62;
  static constexpr int kSustainX = 173;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override {}

 private:
  // One point: fixed coordinates where a bar id is 0.
  struct Setup {
    int x = -1, y = -1;  // fixed coordinate or -1
    int timeId = 0, levelId = 0;
  };
  void Bind(const std::array<Setup, 6>& setup, QWidget* dialog, EnvelopeHost* host, bool positiveOnly);
  void Layout();

  std::array<EnvelopePoint, 6> points_{};
  int selected_ = 0;  // 1..6, 0 none
  bool positiveOnly_ = false;
  bool grayMode_;
  EnvelopeHost* host_ = nullptr;
};

}  // namespace zp
