#pragma once
// The editor of one journal day: a row of table Entry.
#include "editors/BaseEditorUnit.h"

namespace qlr {

class TDataModule1;

class TDayEditorFrame : public TBaseEditorFrame {
    Q_OBJECT
public:
    TDayEditorFrame(TDataModule1& data, Settings& settings, QWidget* parent = nullptr);

    // The date key of the day shown; empty only before loading.
    QString DateKey;
    ElidedLabel* TodayLabel = nullptr;

    // Shows the day of `dateKey` with the rich text of its stored form.
    void LoadDay(const QString& dateKey, const QByteArray& stored);
    // Writes the text back when modified. False when the write failed or
    // the day's row is gone; the "Save Error" message was shown and the
    // editor keeps its text, modified.
    bool SaveDay();
    // Removes the day's row and its mark in the month's day list, together,
    // and leaves the editor unmodified. Throws DbError when the journal
    // refuses; nothing is changed then.
    void DeleteDay();

signals:
    // The calendar shows and highlights this day.
    void dayLoaded(const QString& dateKey);
    // The month's day list changed: the calendar rebuilds.
    void monthDaysChanged(const QString& monthKey);

private:
    TDataModule1& data_;
};

}  // namespace qlr
