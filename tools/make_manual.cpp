// Turns the user's manual, written in Markdown, into the PDF shipped with the program.
//
//   make_manual MANUAL_MD PICTURES_DIR OUT_PDF
//
// The pictures the Markdown names (![text](file.png)) are read from PICTURES_DIR and drawn as
// wide as the text at most; a heading right above a picture starts a new page. Runs at build
// time without a display: the offscreen platform is used unless another is set.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

// Loads every picture of the document and scales it down to the text width (in the layout's
// 96-dpi pixels). False, with the file's name, when a picture is missing.
bool placePictures(QTextDocument* doc, const QString& dir, qreal textWidth, QString* missing)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QImage picture(dir + QLatin1Char('/') + image.name());
            if (picture.isNull()) {
                *missing = image.name();
                return false;
            }
            doc->addResource(QTextDocument::ImageResource, QUrl(image.name()), picture);
            const qreal width = qMin(qreal(picture.width()), textWidth);
            image.setWidth(width);
            image.setHeight(width * picture.height() / picture.width());
            QTextCursor cursor(doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
            // A picture under a heading starts a page with it, so that the two stay together.
            const QTextBlock heading = block.previous();
            if (heading.isValid() && heading.blockFormat().headingLevel() > 0) {
                QTextBlockFormat f = heading.blockFormat();
                f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(heading).setBlockFormat(f);
            }
        }
    }
    return true;
}

// QPdfWriter stamps the file with the time it was written and gives its font subsets random
// tags; the manual carries a fixed date and tags numbered in order of appearance instead, so
// that the same source gives the same file. Every text keeps its length, and with it every
// offset of the file's cross-reference table.
void fixVolatileStamps(QByteArray* pdf)
{
    QString text = QString::fromLatin1(*pdf);
    static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[0-9]{14}[^)]*\\)"));
    const QString stamp = QStringLiteral("/CreationDate (D:20240101000000");
    for (QRegularExpressionMatch m = date.match(text); m.hasMatch(); m = date.match(text, m.capturedEnd())) {
        if (m.capturedLength() < stamp.size() + 1)
            break;
        text.replace(m.capturedStart(), m.capturedLength(),
                     stamp + QString(m.capturedLength() - stamp.size() - 1, QLatin1Char(' ')) + QLatin1Char(')'));
    }
    static const QRegularExpression subset(QStringLiteral("/([A-Z]{6})\\+"));
    QHash<QString, QString> tags;
    for (QRegularExpressionMatch m = subset.match(text); m.hasMatch(); m = subset.match(text, m.capturedEnd())) {
        QString& tag = tags[m.captured(1)];
        if (tag.isEmpty()) {
            int n = int(tags.size()) - 1;
            for (int i = 0; i < 6; ++i, n /= 26)
                tag.prepend(QChar(u'A' + n % 26));
        }
        text.replace(m.capturedStart(1), 6, tag);
    }
    *pdf = text.toLatin1();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_manual MANUAL_MD PICTURES_DIR OUT_PDF\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());
    const QString out = QString::fromLocal8Bit(argv[3]);

    {
        QPdfWriter pdf(out);
        pdf.setTitle(QStringLiteral("VODadoza Tirvane 2 - Manual del usuario"));
        pdf.setCreator(QStringLiteral("Tirvane"));
        pdf.setResolution(300);
        const qreal marginMm = 8;
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));

        QTextDocument doc;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(10.5);
        doc.setDefaultFont(font);
        doc.setDefaultStyleSheet(QStringLiteral("table { border-collapse: collapse; } th, td { padding: 3px; }"));
        doc.setMarkdown(markdown);
        // The text runs between the writer's margins and the 2 cm the document keeps on each side.
        const qreal textWidthMm = 210 - 2 * marginMm - 2 * 20;
        QString missing;
        if (!placePictures(&doc, QString::fromLocal8Bit(argv[2]), textWidthMm / 25.4 * 96, &missing)) {
            std::fprintf(stderr, "make_manual: picture %s not found in %s\n", qPrintable(missing), argv[2]);
            return 1;
        }
        // Laid out page by page inside the writer's margins, with page numbers.
        doc.print(&pdf);
    }

    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QByteArray bytes = file.readAll();
    file.close();
    fixVolatileStamps(&bytes);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
