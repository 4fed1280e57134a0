#include "BoardSetup/platform/picture_prefetch.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "BoardSetup/platform/jpeg_decoder.h"
#include "BoardSetup/platform/picture.h"
#include "support/pictures.h"

using namespace BoardSetup;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// A load that takes a prefetch gives what a plain load gives, with one change notice.
TEST(PicturePrefetch, LoadTakesTheDecodedPicture) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("board.jpg"));
  const QByteArray bytes = JpegBytes(37, 21, QColor(200, 30, 90));
  WriteFile(path, bytes);

  PrefetchPicture(path);
  const std::optional<TPictureFile> taken = TakePrefetchedPicture(path);
  ASSERT_TRUE(taken.has_value());
  EXPECT_TRUE(taken->Opened);
  EXPECT_EQ(taken->Image, DecodeJpeg(bytes));

  PrefetchPicture(path);
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  ASSERT_TRUE(picture.LoadFromFile(path));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(picture.Image(), DecodeJpeg(bytes));
  EXPECT_EQ(picture.Image().format(), QImage::Format_RGB32);
}

// Each prefetch serves one load; the load after it reads the file as it is then. Several
// pending prefetches each keep to their own path, whatever order they are taken in.
TEST(PicturePrefetch, EachPrefetchServesOneLoadOfItsOwnPath) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("first.jpg"));
  const QString second = dir.filePath(QStringLiteral("second.jpg"));
  WriteFile(first, JpegBytes(10, 10, Qt::red));
  WriteFile(second, JpegBytes(20, 12, Qt::blue));
  PrefetchPicture(first);
  PrefetchPicture(second);
  PrefetchPicture(first);  // already pending: the same prefetch

  TPicture picture;
  ASSERT_TRUE(picture.LoadFromFile(second));
  EXPECT_EQ(picture.Image().size(), QSize(20, 12));
  ASSERT_TRUE(picture.LoadFromFile(first));
  EXPECT_EQ(picture.Image().size(), QSize(10, 10));
  EXPECT_FALSE(TakePrefetchedPicture(first).has_value());

  WriteFile(first, JpegBytes(30, 5, Qt::green));
  ASSERT_TRUE(picture.LoadFromFile(first));
  EXPECT_EQ(picture.Image().size(), QSize(30, 5));
}

// A file that is missing or does not decode leaves the picture without a graphic, exactly
// as a load without a prefetch does.
TEST(PicturePrefetch, MissingOrDamagedFileLoadsNothing) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
  const QString damaged = dir.filePath(QStringLiteral("damaged.jpg"));
  WriteFile(damaged, JpegBytes(16, 16).left(40));
  for (const QString& path : {missing, damaged}) {
    TPicture picture = MakePicture(8, 8);
    PrefetchPicture(path);
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    EXPECT_FALSE(picture.LoadFromFile(path)) << path.toStdString();
    EXPECT_FALSE(picture.HasGraphic()) << path.toStdString();
    EXPECT_EQ(changes, 1) << path.toStdString();
  }
}

}  // namespace
