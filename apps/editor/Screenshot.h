// --screenshot: the window drawn once the text is shown, formatted and highlighted.
#pragma once

#include <QImage>
#include <QString>

namespace vexedit {

class MainWindow;

// Waits (a few seconds at most) until the lines shown are formatted and highlighted, then draws
// the window.
QImage RenderWindow(MainWindow& Window);
// The picture written to Path (its format from the extension); false with the reason.
bool WriteScreenshot(MainWindow& Window, const QString& Path, QString& Error);

}  // namespace vexedit
