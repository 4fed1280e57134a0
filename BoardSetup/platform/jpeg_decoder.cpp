// JPEG decoding through libjpeg, with its errors and limits.

#include "BoardSetup/platform/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <QtGlobal>

namespace BoardSetup {

namespace {

constexpr char kDamaged[] = "The picture data is damaged";
constexpr char kTooManyScans[] = "The picture has too many scans";

// libjpeg reports fatal errors through error_exit, which must not return: jump back
// to the decoder instead of letting the library end the process.
struct ErrorManager {
  jpeg_error_mgr base;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr info, const char* reason) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  std::snprintf(manager->message, sizeof manager->message, "%s", reason);
  std::longjmp(manager->jump, 1);
}

void OnFatalError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// libjpeg carries on past damaged or missing data with a warning and grey rows. Such a
// picture counts as damaged and is never shown, so decoding stops at the first warning
// rather than spending time on the rest of a picture that may declare millions of pixels.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0) Fail(info, kDamaged);
}

// Called between the units of work while the scans are read; stops before the scan past the limit
// is decoded.
void OnProgress(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kJpegMaxScans)
    Fail(info, kTooManyScans);
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes, QString* error) {
  if (bytes.isEmpty()) {
    if (error) *error = QStringLiteral("No picture data");
    return {};
  }

  jpeg_decompress_struct info{};
  ErrorManager manager{};
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = OnFatalError;
  manager.base.emit_message = OnMessage;
  manager.progress.progress_monitor = OnProgress;

  // Nothing with a destructor may live in this frame across the jump: the image is owned
  // through a plain pointer and released on both paths.
  QImage* volatile image = new QImage();
  if (setjmp(manager.jump) != 0) {
    jpeg_destroy_decompress(&info);
    if (error) *error = QString::fromLocal8Bit(manager.message);
    delete image;
    return {};
  }

  jpeg_create_decompress(&info);
  info.progress = &manager.progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (static_cast<long long>(info.image_width) * info.image_height > kJpegMaxPixels) {
    jpeg_destroy_decompress(&info);
    if (error) *error = QStringLiteral("Picture too large");
    delete image;
    return {};
  }
  // libjpeg-turbo writes each pixel straight in the byte order of a 32-bit RGB image, the
  // fourth byte set to 0xFF, so rows go from the decoder into the image with no pass of our own.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  info.out_color_space = JCS_EXT_BGRA;
#else
  info.out_color_space = JCS_EXT_ARGB;
#endif
  jpeg_start_decompress(&info);

  *image =
      QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
  if (image->isNull()) {
    jpeg_destroy_decompress(&info);
    if (error) *error = QStringLiteral("Not enough memory for the picture");
    delete image;
    return {};
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {image->scanLine(static_cast<int>(info.output_scanline))};
    jpeg_read_scanlines(&info, rows, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);

  QImage result = *image;
  delete image;
  return result;
}

}  // namespace BoardSetup
