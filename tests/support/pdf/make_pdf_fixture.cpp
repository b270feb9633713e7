// Writes the small PDFs that the tests and the benchmark read: Japanese and English lines
// in Noto Sans CJK (none of the characters that the font shares with a radical sign, which
// Qt's text map would give as the radical), a running header and a page number on every
// page, pages of two columns, and pages that carry only an image (as a scanner gives them).
//
// make_pdf_fixture OUT.pdf [--pages N] [--image-pages LIST]
//   --pages N          N pages: the first holds the title, every other one two columns
//   --image-pages LIST comma-separated 1-based pages that hold only an image

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kResolution = 72;  // one device unit per point
constexpr int kMargin = 56;
constexpr int kLineHeight = 15;
constexpr int kColumnLines = 40;

// Latin letters and digits from DejaVu: Qt's text map for the CJK font leaves its digits
// out, which would lose the page numbers from the text layer.
QFont bodyFont(int pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(pointSize);
    return font;
}

void drawRunningParts(QPainter& painter, const QRect& page, int pageNumber) {
    painter.setFont(bodyFont(9));
    painter.drawText(kMargin, kMargin - 20, QStringLiteral("Zunvelo Test Journal 12 (2026)"));
    painter.drawText(QRect(0, page.height() - kMargin + 10, page.width(), kLineHeight),
                     Qt::AlignHCenter, QStringLiteral("- %1 -").arg(pageNumber));
}

void drawTitlePage(QPainter& painter) {
    int y = kMargin + 20;
    painter.setFont(bodyFont(16));
    painter.drawText(kMargin, y, QStringLiteral("段落の整形について"));
    y += 2 * kLineHeight;
    painter.setFont(bodyFont(10));
    const QStringList lines = {
        QStringLiteral("佐藤 健 (Ken Sato)"),
        QStringLiteral("1. はじめに"),
        QStringLiteral("論述のテキストは印刷された幅ごとに改まっている。"),
        QStringLiteral("Plain text taken from papers ends every printed line."),
        QStringLiteral("節の番号とヘッダは本論の間に挟まる。"),
        QStringLiteral("Headers stand between the lines of the running text."),
    };
    for (const QString& line : lines) {
        painter.drawText(kMargin, y, line);
        y += kLineHeight;
    }
}

void drawColumnsPage(QPainter& painter, const QRect& page, int pageNumber) {
    painter.setFont(bodyFont(10));
    const int columnWidth = (page.width() - 2 * kMargin) / 2;
    for (int column = 0; column < 2; ++column) {
        const QString side = column == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
        const QString sideJa = column == 0 ? QStringLiteral("左側") : QStringLiteral("右側");
        for (int line = 0; line < kColumnLines; ++line) {
            const QString text =
                line % 2 == 0 ? QStringLiteral("%1 column line %2 of page %3.")
                                    .arg(side)
                                    .arg(line + 1)
                                    .arg(pageNumber)
                              : QStringLiteral("%1の段落の第%2節です。").arg(sideJa).arg(line + 1);
            painter.drawText(kMargin + column * (columnWidth + 10),
                             kMargin + 20 + line * kLineHeight, text);
        }
    }
}

void drawImagePage(QPainter& painter, const QRect& page) {
    QImage scan(160, 220, QImage::Format_Grayscale8);
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x)
            scan.setPixel(x, y,
                          (y / 6) % 2 == 0 && x % 5 != 0 ? qRgb(40, 40, 40) : qRgb(250, 250, 250));
    painter.drawImage(
        QRect(kMargin, kMargin, page.width() - 2 * kMargin, page.height() - 2 * kMargin), scan);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fputs("usage: make_pdf_fixture OUT.pdf [--pages N] [--image-pages LIST]\n", stderr);
        return 2;
    }
    int pages = 2;
    QSet<int> imagePages;
    for (int i = 2; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--pages")) {
            pages = arguments[i + 1].toInt();
        } else if (arguments[i] == QStringLiteral("--image-pages")) {
            for (const QString& number : arguments[i + 1].split(QLatin1Char(',')))
                imagePages.insert(number.toInt());
        }
    }

    QPdfWriter writer(arguments[1]);
    writer.setResolution(kResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    writer.setCreator(QStringLiteral("make_pdf_fixture"));
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    for (int number = 1; number <= pages; ++number) {
        if (number > 1) writer.newPage();
        if (imagePages.contains(number)) {
            drawImagePage(painter, page);
            continue;
        }
        drawRunningParts(painter, page, number);
        if (number == 1)
            drawTitlePage(painter);
        else
            drawColumnsPage(painter, page, number);
    }
    return painter.end() ? 0 : 1;
}
