#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QStaticText>
#include <QString>

namespace brx::chart {

// A text laid out once in a font, and again only when the text or the font
// changed: a scope replots fifty times a second, and shaping its title and
// legend entries anew each time cost more than drawing them.
class LaidText {
public:
    // The text laid out in the font; `flags` as QFontMetrics::size takes them.
    const LaidText &of(const QString &text, const QFont &font, int flags = 0)
    {
        if (!m_laid || m_source != text || m_font != font) {
            m_source = text;
            m_font = font;
            m_size = QFontMetrics(font).size(flags, text);
            m_text = QStaticText(text);
            m_text.setTextFormat(Qt::PlainText);
            m_text.prepare(QTransform(), font);
            m_laid = true;
        }
        return *this;
    }
    const QStaticText &text() const { return m_text; }
    QSize size() const { return m_size; }
    const QFont &font() const { return m_font; }

private:
    bool m_laid = false;
    QString m_source;
    QFont m_font;
    QStaticText m_text;
    QSize m_size;
};

} // namespace brx::chart
