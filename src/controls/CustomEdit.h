#pragma once

#include <QLineEdit>

// The base of the application's edits: a line edit whose maximum length limits what the user types or
// pastes (never a text set by code, so that an amount with its thousands separators is never cut), whose
// every road of pasting (keyboard, context menu, middle button) goes through Coller, which the amount
// edits redefine, and which takes no drop.
class TCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomEdit(QWidget* parent = nullptr);

    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int longueur); // 0: no limit; hides QLineEdit::setMaxLength, see above

signals:
    // The screen's key handler: it may change the character or clear it (QChar()) to drop the key.
    void OnKeyPress(QChar& caractere);
    void OnEnter();
    void OnExit();
    void OnChange();

protected:
    static bool EstChiffre(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    // Whether this focus change enters or leaves the field. The field is left only when the focus goes to
    // another control, not while a pop-up menu or another window has it for a while.
    bool Entree();
    bool Sortie(const QFocusEvent* event);

    // The platform's paste: the text replaces the selection, refused when it would pass the maximum length.
    virtual void Coller(const QString& texte);

    // The text the field would hold once `ajout` replaces the selection at the caret.
    QString TexteApresSaisie(const QString& ajout) const;
    // Where a typed key goes: the start of the selection, or the caret.
    int PositionSaisie() const;
    // Whether the maximum length leaves room for `ajout` in place of the selection.
    bool PlacePour(const QString& ajout) const;
    // The separator and decimal rules of the number fields: a second '.' only in place of a selected one,
    // and no character after the '.' once `decimales` characters follow it.
    bool DecimaleAcceptee(QChar caractere, int decimales) const;
    // The screen's key handler, then what the field does with the key it leaves.
    QChar CaractereDeLaTouche(const QKeyEvent* event) const;
    void TaperCaractere(QKeyEvent* event, QChar caractere);

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_maxLength = 0;
    bool m_entre = false;
};
