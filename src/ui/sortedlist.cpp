/*
 * Orders texts with the database's comparison and loads them into a list widget, whose own sorting
 * is switched off first so that it cannot reorder them.
 */
#include "ui/sortedlist.h"
#include "db/jettext.h"
#include <QListWidget>
#include <algorithm>

namespace ui {

QStringList sortedForList(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return db::detail::jetCompare(a, b) < 0; });
    return texts;
}

void fillSorted(QListWidget* list, const QStringList& texts)
{
    if (!list)
        return;
    list->setSortingEnabled(false);
    list->clear();
    list->addItems(sortedForList(texts));
}

} // namespace ui
