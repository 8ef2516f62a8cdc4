#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quovantis by Tozwick");
  QMainWindow window;
  window.setWindowTitle("Quovantis by Tozwick 0.967beta");
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
