// How much the canvas draws at a zoom: the zoom bands a card's picture is made for, the pictures kept between
// frames, and what one frame may spend on making new ones. Plain classes; the scene binds them.
#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <array>

namespace corvane::canvas {

// The scales (device pixels per canvas unit) a card's picture is made at. The zooms the view rests at most
// (fit at 0.75, 1) are bands themselves, so there a picture lands pixel for pixel.
inline constexpr std::array<qreal, 17> kCardBands{0.15, 0.2, 0.25, 0.3, 0.375, 0.5, 0.625, 0.75, 0.875,
                                                  1,    1.25, 1.5, 2,    2.5, 3,     4,   6};
// The band for a device scale: the smallest at or above it, so a picture is only ever shrunk and stays sharp;
// the largest beyond the last. An index into kCardBands.
int cardBand(qreal deviceScale);

// Card pictures by card id and band; the least recently used go once they hold more than the budget.
class CardPictures {
public:
    explicit CardPictures(qsizetype budgetBytes);

    // The card's picture for `band`, or null; a found picture counts as used.
    const QImage* find(const QString& id, int band);
    // The card's picture of the band nearest `band` (a stand-in while the right one is not made), or null;
    // `foundBand` says which.
    const QImage* nearest(const QString& id, int band, int* foundBand) const;
    void insert(const QString& id, int band, QImage picture);
    // What the card shows changed: every picture of it is out of date.
    void drop(const QString& id);
    void clear();

    qsizetype bytes() const { return m_bytes; }
    int count() const;

private:
    struct Entry {
        int band;
        QImage picture;
        quint64 used;
    };
    void evict();

    qsizetype m_budget;
    qsizetype m_bytes = 0;
    quint64 m_clock = 0;
    QHash<QString, QList<Entry>> m_entries;
};

// What one frame may spend on drawing anew (card pictures, edges in full), in device pixels: a picture costs its
// area, at least `floor` (the shapes every card draws however small), other work what it is reckoned at. What
// does not fit waits for the next frame.
class FrameBudget {
public:
    FrameBudget(qint64 pixels, qint64 floor);
    // Starts a frame with the whole budget.
    void reset();
    // Takes the cost of a picture of `size`; false, taking nothing, once the frame's budget is spent. The first
    // work of a frame always fits, so every frame makes progress.
    bool take(QSize size);
    bool take(qint64 cost);
    // Work that had to be done whatever it cost (the view's cached background): what is left shrinks.
    void spend(qint64 cost);
    // Some picture was refused since the last reset: another frame must follow.
    bool refused() const { return m_refused; }

private:
    qint64 m_pixels;
    qint64 m_floor;
    qint64 m_left;
    bool m_first = true;
    bool m_refused = false;
};

} // namespace corvane::canvas
