// Picture files for the window tests, written by Qt's own encoders.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdlib>

// A picture of one colour with a darker diagonal band, so a thumbnail shows which way up it is.
inline QImage MakePicture(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QPainter painter(&image);
  painter.setPen(QPen(colour.darker(180), std::max(2, width / 12)));
  painter.drawLine(0, 0, width, height);
  return image;
}

inline bool WritePicture(const QString& path, int width, int height, QColor colour,
                         const char* format = "png") {
  return MakePicture(width, height, colour).save(path, format);
}

// How many pixels of an image are within a small distance of a colour.
inline int CountNear(const QImage& image, QColor colour, int tolerance = 8) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance &&
          std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  return count;
}
