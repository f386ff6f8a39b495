// SPDX-License-Identifier: GPL-3.0-or-later
// The test hook for end-to-end runs.
#include "shell/e2e_hook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace pictavo {

bool E2EHookOn() { return std::getenv("PICTAVO_E2E") != nullptr; }

void E2EPrint(const QString& line) {
  if (!E2EHookOn()) return;
  std::fputs(line.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

namespace {

// `logical` (a rectangle of `widget` in its own coordinates) in the screen's
// device pixels. Qt scales each screen about its top-left corner.
QRect DeviceRect(const QWidget* widget, const QRect& logical) {
  const QScreen* screen = widget->screen();
  const qreal ratio = widget->devicePixelRatioF();
  const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
  const QPointF origin = corner + QPointF(widget->mapToGlobal(logical.topLeft()) - corner) * ratio;
  return QRect(origin.toPoint(), (QSizeF(logical.size()) * ratio).toSize());
}

QString Place(const QRect& r) {
  return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

void E2EPrintGeometry(const QWidget* box, const QRect& clientRect) {
  if (!E2EHookOn()) return;
  E2EPrint(QStringLiteral("GEOM %1 %2").arg(box->objectName(), Place(DeviceRect(box, clientRect))));
}

namespace {

// Prints the visible named controls of `window`; a menu's named items count
// as its controls.
void PrintControls(const QWidget* window) {
  if (const auto* menu = qobject_cast<const QMenu*>(window)) {
    for (QAction* action : menu->actions())
      if (!action->objectName().isEmpty() && action->isVisible())
        E2EPrint(QStringLiteral("CTRL %1.%2 %3")
                     .arg(menu->objectName(), action->objectName(),
                          Place(DeviceRect(menu, menu->actionGeometry(action)))));
  }
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    const QString name = control->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !control->isVisible()) continue;
    E2EPrint(QStringLiteral("CTRL %1.%2 %3")
                 .arg(window->objectName(), name, Place(DeviceRect(control, control->rect()))));
    // What an edit shows, which a screenshot cannot be read for.
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
      E2EPrint(QStringLiteral("TEXT %1.%2 %3").arg(window->objectName(), name, edit->text()));
  }
}

// Reports shown windows and page changes. The report waits for the window
// system to place the window, so the coordinates are final.
class WindowWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const bool window = widget->isWindow();
    const bool page = qobject_cast<QStackedWidget*>(widget->parentWidget()) != nullptr;
    if (!window && !page) return false;
    QPointer<QWidget> shown = widget->window();
    if (shown->objectName().isEmpty()) return false;
    QTimer::singleShot(kSettleMs, this, [shown, window] {
      if (!shown || !shown->isVisible()) return;
      if (window) E2EPrint(QStringLiteral("SHOWN ") + shown->objectName());
      PrintControls(shown);
    });
    return false;
  }

 private:
  static constexpr int kSettleMs = 300;
};

}  // namespace

void E2EWatchWindows() {
  if (!E2EHookOn() || !qApp) return;
  qApp->installEventFilter(new WindowWatcher(qApp));
}

void E2EWatchEventLoop() {
  if (!E2EHookOn() || !std::getenv("PICTAVO_E2E_LATENESS")) return;
  constexpr qint64 kTickMs = 10, kReportMs = 20;
  auto* timer = new QTimer(qApp);
  timer->setTimerType(Qt::PreciseTimer);
  auto lastTick = std::make_shared<QElapsedTimer>();
  lastTick->start();
  QObject::connect(timer, &QTimer::timeout, timer, [lastTick] {
    const qint64 late = lastTick->restart() - kTickMs;
    if (late > kReportMs) E2EPrint(QStringLiteral("LATE %1").arg(late));
  });
  timer->start(static_cast<int>(kTickMs));
}

}  // namespace pictavo
