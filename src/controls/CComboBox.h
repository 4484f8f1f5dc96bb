#pragma once

#include <QComboBox>

#include <memory>

class QSqlQuery;

// One item of the combo: the record's identifier, a number shown before the label, and the label.
struct TLigneCombo {
    QString ID;
    QString Numero;
    QString Libelle;
};
Q_DECLARE_METATYPE(std::shared_ptr<TLigneCombo>)

// The combo box of the entry screens. It fills itself from a query (ListSource), one item per record,
// keeps each record's identifier beside its item, completes what the user types with the item that
// matches it, and takes the same looks (Css) as the typed edit.
//
// - Completion: the item equal to the typed text when there is one, else the first that begins with it
//   (with IgnoreCase, letter case aside). Erasing (Backspace, Delete) does not complete again, so that a
//   completed text can be shortened.
// - Leaving selects the item equal to the text, letter case aside, or none.
// - Cascade: a combo whose ParentCombo is set reloads its list, when entered empty or dropped down, from its
//   query with the parameter named like the parent combo (objectName) set to the parent's selection.
// - Errors of the query are shown with their text and leave the combo as it was.
class TCComboBox : public QComboBox {
    Q_OBJECT
public:
    enum TProperty { tpEnabled, tpDisabled, tpReadOnly };

    explicit TCComboBox(QWidget* parent = nullptr);
    ~TCComboBox() override;

    // The query whose records become the items (the screen's: it must outlive the combo). Assigning fills:
    // a prepared query not yet run is run with the values bound to it, read, then closed again; a query
    // already run is read from its current record to its end and left on its first record.
    QSqlQuery* ListSource() const { return m_listSource; }
    void setListSource(QSqlQuery* requete);
    QString ListID() const { return m_listID; }
    void setListID(const QString& champ) { m_listID = champ; }
    QString ListNumero() const { return m_listNumero; }
    void setListNumero(const QString& champ) { m_listNumero = champ; }
    QString ListField() const { return m_listField; }
    void setListField(const QString& champ) { m_listField = champ; }
    QString IDSelected() const { return m_idSelected; }
    void setIDSelected(const QString& id) { m_idSelected = id; }
    bool AutoSelectItem() const { return m_autoSelectItem; }
    void setAutoSelectItem(bool autoSelect) { m_autoSelectItem = autoSelect; }
    bool IgnoreCase() const { return m_ignoreCase; }
    void setIgnoreCase(bool ignoreCase) { m_ignoreCase = ignoreCase; }
    TProperty Css() const { return m_css; }
    void setCss(TProperty css); // every value also makes the combo visible
    // The combo this one depends on in a cascade (not its window parent); setting it disables this one.
    TCComboBox* ParentCombo() const { return m_parentCombo; }
    void setParentCombo(TCComboBox* parent);

    void RemplirListe();
    void ViderDependants();
    int ChercherItem(const QString& texte) const;
    QString GetIDSelection() const;

    // Adds an item with its line (the text is built from the line as filling builds it).
    void AjouterLigne(const TLigneCombo& ligne);
    const TLigneCombo* LigneCombo(int index) const;

    // A dependent combo reloads its list before it drops down.
    void showPopup() override;

signals:
    void OnChange();
    void OnExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void BrancherEdition();
    void TexteSaisi();
    void Traiter(bool completer);
    void ChoisirSansEffacer(int index);
    void RechargerCascade();
    bool Egaux(const QString& a, const QString& b) const;
    QString TexteItem(const TLigneCombo& ligne) const;
    void AfficherErreur(const QString& texte) const;

    QSqlQuery* m_listSource = nullptr; // the screen's, which outlives the combo
    QString m_listID;
    QString m_listNumero;
    QString m_listField;
    QString m_idSelected;
    bool m_autoSelectItem = true;
    bool m_ignoreCase = true;
    TProperty m_css = tpEnabled;
    TCComboBox* m_parentCombo = nullptr;
    QList<TCComboBox*> m_dependants; // the combos that took this one as their ParentCombo
    bool m_effacement = false;       // the key being handled erases
    bool m_entre = false;
};
