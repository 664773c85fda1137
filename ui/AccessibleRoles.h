#pragma once

class QMetaObject;

namespace crossover::ui {

// Qt gives a plain top-level widget the role of a client area and a frame the role of a border,
// so a screen reader hears "frame" for both. From this call on, widgets of windowClass (the
// calculator's window, which names itself here so that this file need not know it) are
// announced as a window and picture boxes as a graphic. Once per program is enough; further
// calls change nothing.
void AnnounceWindowAndPictureRoles(const QMetaObject& windowClass);

} // namespace crossover::ui
