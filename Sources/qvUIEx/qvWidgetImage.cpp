/*
 * Grabs the widget into a pixmap and saves it as PNG; an empty grab or a failed save throws
 * EqvError naming the file.
 */
#include "qvUIEx/qvWidgetImage.h"

#include "qvCore/text/qvErrors.h"

#include <QFile>
#include <QPixmap>

void SaveWidgetImage(QWidget &widget, const std::string &fileName) {
  const QPixmap picture = widget.grab();
  if (picture.isNull())
    throw EqvError("Cannot take a picture of the window for \"" + fileName + "\"");
  if (!picture.save(QFile::decodeName(fileName.c_str()), "PNG"))
    throw EqvError("Cannot write the picture \"" + fileName + "\"");
}
