// The floor of the start-up benchmark: the least a Qt widgets program of the app's kind does
// before it can show anything, that is start, build one 480x800 graphics view with one item,
// paint it once and exit. The app's start-up is judged as a multiple of this.
//
// With --idle it shows the view and stays, doing nothing, until it is ended: the bare view
// against which the wake-up benchmark counts the idle app's wake-ups.

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QGraphicsScene scene(0, 0, 480, 800);
    scene.addRect(40, 40, 400, 240, QPen(Qt::darkBlue), QBrush(Qt::lightGray));
    QGraphicsView view(&scene);
    view.setFixedSize(480, 800);
    view.show();
    if (QCoreApplication::arguments().contains(QStringLiteral("--idle")))
        return QApplication::exec();
    // grab() runs the view's paint event into a pixmap, which is the one paint the floor pays for.
    const QPixmap painted = view.grab();
    return painted.isNull() ? 1 : 0;
}
