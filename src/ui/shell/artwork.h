#pragma once

#include <QIcon>
#include <QPixmap>

namespace brenmar {

// The program's pictures, drawn rather than shipped: the icon, the four view buttons and the
// splash.
QIcon ProgramIcon();
// 0 System, 1 Performance, 2 Patch, 3 Rhythm.
QPixmap ViewButtonPicture(int view);
QPixmap SplashPicture(const QString& versionText);

}  // namespace brenmar
