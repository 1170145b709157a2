#pragma once
// Pictures of the drawn buttons named by a text: an icon file, a bitmap file
// turned into an icon (its top-left colour transparent), or one of our stock
// pictures named with a "!" ("Exit!", "Save!", ...). Its users, the second and
// third drawn buttons and the frame's menu bar, are used by no window.
#include <QPixmap>

#include <string>

namespace drawn {

// Image type of a stock picture: 0 a toolbar bitmap (16 by 16), 1 an icon
// (the desktop's icon size).
inline constexpr int imageBitmap = 0;
inline constexpr int imageIcon = 1;

// The stock picture's identifier (> 0) and its image type; 0 with type 1 when
// there is none of that name, -1 for an empty name (type untouched).
long stockPictureId(const std::string& name, int& imageType);
QPixmap stockPicture(long id);

// The picture for `name` at `size` pixels square; null when there is none.
QPixmap iconFor(const std::string& name, int size);

// The colour of a bitmap's top-left pixel as 0x00BBGGRR, or -1 without one.
long maskColor(const QImage& bitmap);

} // namespace drawn
