// The bare view of the wake-up benchmark: a Qt widgets program of the app's kind, one 480x800
// graphics view with one item, shown and left idle until it is ended. Whatever wakes it is the
// toolkit's own.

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
    return QApplication::exec();
}
