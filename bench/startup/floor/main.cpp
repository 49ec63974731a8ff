// The floor of the start-up benchmark: the least a Qt widgets program of the app's kind does
// before it can show anything, that is start, build one 480x800 graphics view with one item,
// paint it once and exit. The app's start-up is judged as a multiple of this.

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
    // grab() runs the view's paint event into a pixmap, which is the one paint the floor pays for.
    const QPixmap painted = view.grab();
    return painted.isNull() ? 1 : 0;
}
