/*
 * Maps a device scale to one of a fixed set of picture scales, keeps card pictures between frames
 * within a byte budget, and rations the drawing done per frame. The index from cardBand is the
 * band under which CardPictures files a picture. Both insert and find stamp an entry from one
 * rising counter, and evict compares those stamps to pick what goes. FrameBudget shares no state
 * with the cache: it only counts cost, and starts afresh at reset.
 */
#include "canvaslod.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane::canvas {

// The binary search relies on kCardBands being in ascending order. A scale of 0.6 gives index 6
// (0.625); a scale of 8 lies past the end and gives the last index, 16.
int cardBand(qreal deviceScale)
{
    // A hair of tolerance: 0.75 computed as 0.7500000001 from a transform still lands on the 0.75 band.
    const auto it = std::lower_bound(kCardBands.begin(), kCardBands.end(), deviceScale - 1e-6);
    return it == kCardBands.end() ? int(kCardBands.size()) - 1 : int(it - kCardBands.begin());
}

CardPictures::CardPictures(qsizetype budgetBytes)
    : m_budget(budgetBytes)
{
}

// The pointer leads into the cache's own list, so use it before the next insert, drop or clear.
const QImage* CardPictures::find(const QString& id, int band)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return nullptr;
    for (Entry& e : *it)
        if (e.band == band) {
            e.used = ++m_clock;
            return &e.picture;
        }
    return nullptr;
}

// Distance is counted in band indices, not scales: with bands 5 and 9 held and 7 wanted, both are
// 2 away and 9 wins. The entry's stamp is left alone, so standing in does not protect a picture
// from eviction. On null, foundBand is not written.
const QImage* CardPictures::nearest(const QString& id, int band, int* foundBand) const
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend())
        return nullptr;
    const Entry* best = nullptr;
    for (const Entry& e : *it)
        // On a tie the bigger picture: shrinking keeps it sharp.
        if (!best || std::abs(e.band - band) < std::abs(best->band - band) ||
            (std::abs(e.band - band) == std::abs(best->band - band) && e.band > best->band))
            best = &e;
    if (best && foundBand)
        *foundBand = best->band;
    return best ? &best->picture : nullptr;
}

void CardPictures::insert(const QString& id, int band, QImage picture)
{
    QList<Entry>& list = m_entries[id];
    for (auto e = list.begin(); e != list.end(); ++e)
        if (e->band == band) {
            // Uncount the old picture before it is erased, so m_bytes stays the sum of the
            // pictures held.
            m_bytes -= e->picture.sizeInBytes();
            list.erase(e);
            break;
        }
    m_bytes += picture.sizeInBytes();
    list.append({band, std::move(picture), ++m_clock});
    evict();
}

void CardPictures::drop(const QString& id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    for (const Entry& e : *it)
        m_bytes -= e.picture.sizeInBytes();
    m_entries.erase(it);
}

void CardPictures::clear()
{
    m_entries.clear();
    m_bytes = 0;
}

int CardPictures::count() const
{
    int n = 0;
    for (const QList<Entry>& list : m_entries)
        n += int(list.size());
    return n;
}

void CardPictures::evict()
{
    // The newest picture always stays, even alone over the budget: it is the one about to be drawn.
    while (m_bytes > m_budget) {
        QString oldestId;
        qsizetype oldestAt = -1;
        quint64 oldestUse = std::numeric_limits<quint64>::max();
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            for (qsizetype i = 0; i < it->size(); ++i)
                if (it->at(i).used < oldestUse) {
                    oldestUse = it->at(i).used;
                    oldestId = it.key();
                    oldestAt = i;
                }
        // insert has just given the newest entry the stamp m_clock, so finding that as the oldest
        // means it is the only one left.
        if (oldestAt < 0 || oldestUse == m_clock)
            return;
        QList<Entry>& list = m_entries[oldestId];
        m_bytes -= list[oldestAt].picture.sizeInBytes();
        list.removeAt(oldestAt);
        if (list.isEmpty())
            m_entries.remove(oldestId);
    }
}

FrameBudget::FrameBudget(qint64 pixels, qint64 floor)
    : m_pixels(pixels)
    , m_floor(floor)
    , m_left(pixels)
{
}

void FrameBudget::reset()
{
    m_left = m_pixels;
    m_first = true;
    m_refused = false;
}

// The width is widened before multiplying, so a large area cannot overflow int.
bool FrameBudget::take(QSize size) { return take(std::max<qint64>(m_floor, qint64(size.width()) * size.height())); }

void FrameBudget::spend(qint64 cost)
{
    m_first = false;
    m_left -= cost;
}

// An oversized first piece is accepted and drives m_left below zero: with 100 to spend, a cost of
// 150 leaves -50 and later requests are refused until reset. A refusal deducts nothing, so a
// smaller request may still fit afterwards.
bool FrameBudget::take(qint64 cost)
{
    if (!m_first && cost > m_left) {
        m_refused = true;
        return false;
    }
    m_first = false;
    m_left -= cost;
    return true;
}

} // namespace corvane::canvas
