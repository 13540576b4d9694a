// Pictures of the plug-in's dialogs as they are on the screen, for the
// documentation: taken when a scenario asks for one and the host was given a
// directory for them.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host_internal.h"
#include "wine_host.h"

namespace winehost {
namespace {

std::string snapshotDirectory;

// A picture of part of the screen: 24-bit rows, bottom row first, each row
// padded to four bytes, as a .bmp file holds them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;
};

// Handles the messages that arrive within `milliseconds`.
void PumpMessagesFor(DWORD milliseconds) {
  ULONGLONG until = GetTickCount64() + milliseconds;
  for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

bool CopyScreen(const RECT& rect, Picture* picture) {
  picture->width = rect.right - rect.left;
  picture->height = rect.bottom - rect.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture->width;
  info.bmiHeader.biHeight = picture->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (bitmap != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, picture->width, picture->height, screen, rect.left, rect.top,
                    SRCCOPY | CAPTUREBLT);
    GdiFlush();
    size_t rowBytes = (static_cast<size_t>(picture->width) * 3 + 3) & ~size_t{3};
    const uint8_t* first = static_cast<const uint8_t*>(bits);
    if (copied) picture->bits.assign(first, first + rowBytes * picture->height);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return copied;
}

// Copies what the screen shows where the window is, frame and all, once the
// dialog has finished drawing itself. Wine paints into a window surface and
// hands it to the X server from the message loop, and the X server's focus
// events come later still: the picture is taken when two copies a little
// apart agree.
bool PictureOfWindow(HWND window, Picture* picture, std::string* why) {
  // The user works in this dialog: its caption shows it active. Wine tells
  // the first window of a process that it is inactive when it opens (the
  // process is not in the foreground yet, and under Xvfb no window manager
  // brings it there), and does not tell it again once it is.
  SetForegroundWindow(window);
  SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  constexpr int kTries = 20;
  constexpr DWORD kPauseMilliseconds = 100;
  Picture previous;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    PumpMessagesFor(kPauseMilliseconds);
    RECT rect;
    if (!GetWindowRect(window, &rect)) {
      *why = "no window to take a picture of";
      return false;
    }
    if (!CopyScreen(rect, picture)) {
      *why = "cannot copy the screen (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    if (attempt > 0 && picture->width == previous.width && picture->height == previous.height &&
        picture->bits == previous.bits) {
      return true;
    }
    previous = *picture;
  }
  *why = "the dialog did not stop changing on the screen";
  return false;
}

bool WriteBitmapFile(const std::string& path, const Picture& picture, std::string* why) {
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = picture.width;
  info.biHeight = picture.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(picture.bits.size());
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  FILE* out = fopen(path.c_str(), "wb");
  bool written = out != nullptr && fwrite(&file, sizeof file, 1, out) == 1 &&
                 fwrite(&info, sizeof info, 1, out) == 1 &&
                 fwrite(picture.bits.data(), picture.bits.size(), 1, out) == 1;
  if (out != nullptr && fclose(out) != 0) written = false;
  if (!written) *why = "cannot write " + path;
  return written;
}

}  // namespace

void SetSnapshotDirectory(const std::string& directory) { snapshotDirectory = directory; }

namespace internal {

bool TakeSnapshot(HWND window, const std::string& name, std::string* why) {
  if (snapshotDirectory.empty()) return true;
  Picture picture;
  return PictureOfWindow(window, &picture, why) &&
         WriteBitmapFile(snapshotDirectory + "\\" + name + ".bmp", picture, why);
}

}  // namespace internal
}  // namespace winehost
