/*
 * Shows a frameless, always-on-top window sized to the splash picture and centred on the primary
 * screen's free area. After a single-shot timer of kSplashMillis it calls the callback given to
 * Start once. Each paint draws the picture again with the version text added.
 */
#include "ui/shell/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "core/common/version.h"
#include "ui/shell/artwork.h"

namespace brenmar {

namespace {
constexpr int kSplashMillis = 1500;
}

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("Splash");
  setFixedSize(SplashPicture(QString()).size());
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(kSplashMillis);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (onTimeUp_) {
      // The callback is moved out and cleared before it runs, so a callback that calls Start again
      // keeps its new callback, and a later timeout finds nothing to call.
      auto done = std::move(onTimeUp_);
      onTimeUp_ = nullptr;
      done();
    }
  });
}

void SplashWindow::Start(std::function<void()> onTimeUp) {
  onTimeUp_ = std::move(onTimeUp);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  timer_->start();
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, SplashPicture(QStringLiteral(" Ver. ") + QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size()))));
}

}  // namespace brenmar
