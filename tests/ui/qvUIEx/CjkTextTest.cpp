// Chinese text must render as glyphs, never as boxes: in the windows and in every screenshot.
#include "qvUIEx/qvWidgetImage.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A picture of a label showing text, in a fixed size.
QImage PictureOf(const QString &text) {
  QLabel label(text);
  label.setFixedSize(120, 60);
  QFont font = label.font();
  font.setPixelSize(32);
  label.setFont(font);
  return label.grab().toImage();
}

TEST(CjkText, AnInstalledFontHasChineseCharacters) {
  QStringList withChinese;
  for (const QString &family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
    if (QFontMetrics(QFont(family)).inFontUcs4(0x4E2D)) // 中
      withChinese << family;
  EXPECT_FALSE(withChinese.isEmpty())
      << "No installed font has Chinese characters: windows and screenshots would show boxes "
         "(install fonts-wqy-microhei, scripts/install-deps.sh)";
}

// Missing glyphs are drawn as the same box; two different characters must look different.
TEST(CjkText, DifferentCharactersRenderDifferently) {
  const QImage middle = PictureOf(QStringLiteral("中"));
  const QImage text = PictureOf(QStringLiteral("文"));
  ASSERT_FALSE(middle.isNull());
  EXPECT_NE(middle, text);
}

TEST(WidgetImage, WritesAPngOfTheWidget) {
  testsupport::TempDir dir;
  QLabel label(QStringLiteral("表名 Table"));
  label.resize(200, 50);
  const std::string file = (dir / "label.png").string();
  SaveWidgetImage(label, file);
  QImage written(QString::fromStdString(file), "PNG");
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.size(), label.grab().size());
}

TEST(WidgetImage, NamesTheFileItCannotWrite) {
  QLabel label(QStringLiteral("x"));
  label.resize(20, 20);
  try {
    SaveWidgetImage(label, "/nonexistent-folder/label.png");
    FAIL() << "no error";
  } catch (const std::exception &e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/label.png"), std::string::npos) << e.what();
  }
}

} // namespace
