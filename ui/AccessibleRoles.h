#pragma once

namespace crossover {

// Qt gives a plain top-level widget the role of a client area and a frame the role of a border,
// so a screen reader hears "frame" for both. From this call on, the calculator's window is
// announced as a window and its picture box as a graphic. Once per program is enough; further
// calls change nothing.
void AnnounceWindowAndPictureRoles();

} // namespace crossover
