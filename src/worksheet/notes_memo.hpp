#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include "checks/notes_limit.hpp"
#include "checks/notes_wrap.hpp"

class QMimeData;

namespace norav {

// The worksheet's notes: a wrapping memo of at most 250 characters (a line break counts as two),
// 25 pixels high while it holds one line or lacks the focus and 70 pixels high while the user
// works in more than one line.
class NotesMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    static constexpr int MaxLength = NotesMaxLength;
    static constexpr int CollapsedHeight = NotesCollapsedHeight;
    static constexpr int ExpandedHeight = NotesExpandedHeight;

    explicit NotesMemo(QWidget* parent);

    // The lines as the memo shows them: a line that wraps counts as several, and an empty last
    // line is not counted.
    QStringList Displayed_lines() const;

    // Length as the limit counts it: every line break counts as two characters
    // (Notes_limit_length).
    static int Limit_length(const QString& text);

    // The line under the notes: "27 of 250 characters (a line break counts as two)", followed,
    // after a typed key or a paste that met the limit, by how much was left out, until the next
    // change of the text.
    QString Count_text() const;

  signals:
    void Count_changed();
    // The memo grew or shrank: what stands under it moves with it.
    void Height_changed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    int Room_for_insertion() const;
    void Set_height(int height);
    void Set_dropped(int dropped);

    int dropped_ = 0;       // left out by the last typed key or paste
    bool cutting_ = false;  // the text is changing by an insertion that was cut
};

}  // namespace norav
