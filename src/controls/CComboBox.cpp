/*
 * Fills an editable combo from a query and keeps the selection in step with what the user types.
 * RemplirListe turns records into items, each carrying its TLigneCombo as item data, which is
 * where the selected identifier is read back. Typed text goes through keyPressEvent, TexteSaisi
 * and Traiter, which selects a matching item or none, then empties the dependent combos and raises
 * OnChange. In a cascade the child reloads itself through RechargerCascade, with the parent's
 * identifier bound to its query. The query is shared with the screen, so its position and open
 * state matter between calls.
 */
#include "CComboBox.h"

#include "Apparence.h"
#include "Exceptions.h"
#include "MessageKelm.h"
#include "ModeleModule.h"
#include "UUtils.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Removes spaces at the end only, so "AB  " becomes "AB" while leading spaces stay. Without it a
// padded column value would not equal the same identifier or label written without padding.
QString SansBlancsFinaux(QString texte) {
    qsizetype fin = texte.size();
    while (fin > 0 && texte.at(fin - 1) == QLatin1Char(' '))
        --fin;
    texte.truncate(fin);
    return texte;
}

// The field named `nom`, or the field at `repli` when the name is empty or names no field.
QSqlField ChampOuRepli(const QSqlRecord& enregistrement, const QString& nom, int repli) {
    // An index of -1 covers both an empty name and a name the record lacks, so both end at the
    // fallback position.
    const int index = nom.isEmpty() ? -1 : enregistrement.indexOf(nom);
    return enregistrement.field(index >= 0 ? index : repli);
}

// Decides two things: whether an identifier is written as a number when the list fills, and
// whether a cascade parameter must be bound as an integer. 64-bit integers are not counted and
// take the text path.
bool EstEntier(const QVariant& valeur) {
    switch (valeur.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

} // namespace

TCComboBox::TCComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Must follow setEditable, which installs Qt's own completer. Left in place, that one would
    // complete the text alongside Traiter.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    BrancherEdition();
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so filling the
    // list from code does not raise OnChange here.
    connect(this, &QComboBox::activated, this, [this] {
        ViderDependants();
        emit OnChange();
    });
}

TCComboBox::~TCComboBox() {
    // Each side of a cascade forgets the other: the dependants lose their parent (and are disabled).
    if (m_parentCombo)
        m_parentCombo->m_dependants.removeAll(this);
    // Works on a copy because setParentCombo removes each dependant from m_dependants while the
    // loop runs.
    const QList<TCComboBox*> dependants = m_dependants;
    for (TCComboBox* dependant : dependants)
        dependant->setParentCombo(nullptr);
}

void TCComboBox::setCss(TProperty css) {
    m_css = css;
    AppliquerApparence(this, css != tpDisabled, css == tpReadOnly);
}

void TCComboBox::setParentCombo(TCComboBox* parent) {
    if (m_parentCombo)
        m_parentCombo->m_dependants.removeAll(this);
    m_parentCombo = parent;
    if (parent)
        parent->m_dependants.append(this);
    // Applies to a null parent too. The combo becomes usable again when the parent's
    // ViderDependants finds a text in the parent, or when its own list fills with at least one
    // record.
    setEnabled(false);
}

QString TCComboBox::TexteItem(const TLigneCombo& ligne) const {
    // With a ListNumero, number "12" and label "Paris" give "12 - Paris". Searches compare this
    // whole text, so the user then has to type the number first.
    return m_listNumero.isEmpty() ? ligne.Libelle : ligne.Numero + QStringLiteral(" - ") + ligne.Libelle;
}

void TCComboBox::AjouterLigne(const TLigneCombo& ligne) {
    // Qt selects the first item put into an empty combo: an added item leaves the selection as it was.
    const bool vide = count() == 0;
    addItem(TexteItem(ligne), QVariant::fromValue(std::make_shared<TLigneCombo>(ligne)));
    if (vide)
        setCurrentIndex(-1);
}

const TLigneCombo* TCComboBox::LigneCombo(int index) const {
    const QVariant donnee = itemData(index);
    if (!donnee.canConvert<std::shared_ptr<TLigneCombo>>())
        return nullptr;
    // The raw pointer outlives the local variant because the item holds the same shared line. It
    // is valid only as long as the item keeps it: do not hold it across clear or a refill.
    return donnee.value<std::shared_ptr<TLigneCombo>>().get();
}

void TCComboBox::AfficherErreur(const QString& texte) const {
    AfficherMessage(texte, mtCustom, mbOK);
}

void TCComboBox::setListSource(QSqlQuery* requete) {
    // Kept even when the query cannot run yet, since RechargerCascade uses it later.
    m_listSource = requete;
    if (!requete || !RequeteConnectee(*requete))
        return;
    bool ouverteIci = false;
    if (!requete->isActive()) {
        if (!RequetePreparee(*requete) || !requete->exec()) {
            AfficherErreur(requete->lastError().text());
            return;
        }
        ouverteIci = true;
    }
    // Has to come before finish, which discards the records being read.
    RemplirListe();
    if (ouverteIci)
        requete->finish();
}

void TCComboBox::RemplirListe() {
    clear();
    QSqlQuery* requete = m_listSource;
    try {
        // A query already on a record is read from that record; otherwise it is moved to the next
        // one. The do-while below then uses the current record before advancing, so the first one
        // is not skipped.
        const bool enregistrement = requete && (requete->isValid() || TdmModeleModule::Suivant(*requete));
        if (!enregistrement) {
            ViderDependants();
            return;
        }
        setCss(tpEnabled);
        do {
            const QSqlRecord champs = requete->record();
            const QSqlField champId = ChampOuRepli(champs, m_listID, 0);
            TLigneCombo ligne;
            // An integer 42 becomes "42", the form in which it is compared with IDSelected.
            ligne.ID = EstEntier(champId.value()) ? QString::number(champId.value().toLongLong())
                                                  : SansBlancsFinaux(champId.value().toString());
            ligne.Numero = SansBlancsFinaux(ChampOuRepli(champs, m_listNumero, 0).value().toString());
            ligne.Libelle = SansBlancsFinaux(ChampOuRepli(champs, m_listField, 1).value().toString());
            AjouterLigne(ligne);
            // When several records carry the wanted identifier, the last one read ends up
            // selected.
            if (!m_idSelected.isEmpty() && m_idSelected == ligne.ID)
                setCurrentIndex(count() - 1);
        } while (TdmModeleModule::Suivant(*requete));
    } catch (const EMyError& erreur) {
        // A list cut short by a failed read would offer part of the choices as all of them.
        clear();
        AfficherErreur(erreur.Message());
    }
    requete->first();
    ViderDependants();
}

void TCComboBox::ViderDependants() {
    for (TCComboBox* dependant : std::as_const(m_dependants)) {
        // The dependant's items belonged to the parent's former choice, so both list and text go.
        // It stays disabled while the parent's text is empty and reloads when entered or dropped
        // down.
        dependant->clear();
        dependant->setEditText(QString());
        dependant->setCss(currentText().isEmpty() ? tpDisabled : tpEnabled);
    }
}

bool TCComboBox::Egaux(const QString& a, const QString& b) const {
    return a.compare(b, m_ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

int TCComboBox::ChercherItem(const QString& texte) const {
    // Every item begins with the empty text, so without this test an emptied edit would match the
    // first item.
    if (texte.isEmpty())
        return -1;
    // The item that is the text itself wins over a longer one that begins with it ("NORD" before "NORD 2").
    for (int i = 0; i < count(); ++i)
        if (Egaux(itemText(i), texte))
            return i;
    const Qt::CaseSensitivity casse = m_ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(texte, casse))
            return i;
    return -1;
}

QString TCComboBox::GetIDSelection() const {
    const TLigneCombo* ligne = LigneCombo(currentIndex());
    return ligne ? ligne->ID : QString();
}

void TCComboBox::ChoisirSansEffacer(int index) {
    if (!isEditable()) {
        setCurrentIndex(index);
        return;
    }
    // Selecting in Qt rewrites the edit's text: the text and the caret the user left are put back.
    const QString texte = lineEdit()->text();
    const int curseur = lineEdit()->cursorPosition();
    setCurrentIndex(index);
    // setText does not emit textEdited, so restoring the text does not come back into TexteSaisi.
    lineEdit()->setText(texte);
    lineEdit()->setCursorPosition(curseur);
}

// The unique connection lets this run at each entry: otherwise connections would pile up and one
// key would run TexteSaisi several times.
void TCComboBox::BrancherEdition() {
    // The edit comes and goes with setEditable: it is looked for again whenever the combo is entered.
    if (QLineEdit* edition = lineEdit())
        connect(edition, &QLineEdit::textEdited, this, &TCComboBox::TexteSaisi, Qt::UniqueConnection);
}

void TCComboBox::TexteSaisi() {
    // The flag was set by keyPressEvent before Qt changed the text. It is cleared after use so
    // that a later change made without a key, such as a paste from the menu, completes again.
    Traiter(!m_effacement);
    m_effacement = false;
}

// With an item "NORD" and letter case ignored, typing "no" shows "NORD" with "RD" selected (start
// 2, length 2). If the change was an erasure, "no" stays as it is and nothing is selected, since 4
// and 2 characters differ. Erasing down to a complete item text still selects that item.
void TCComboBox::Traiter(bool completer) {
    if (!isEditable()) {
        ViderDependants();
        emit OnChange();
        return;
    }
    const QString texte = lineEdit()->text();
    int a = ChercherItem(texte);
    // A duplicate further down keeps the selection that equals the text.
    if (a >= 0 && itemText(a) == texte && a < currentIndex() && itemText(currentIndex()) == texte)
        a = currentIndex();
    // The item found already begins with the text, so equal lengths mean it matches as a whole.
    const bool entier = a >= 0 && itemText(a).size() == texte.size();
    if (a >= 0 && ((completer && m_autoSelectItem) || entier)) {
        // The text becomes the item's; what it adds to the typed text is selected, so that the next key
        // replaces it.
        setCurrentIndex(a);
        lineEdit()->setText(itemText(a));
        lineEdit()->setSelection(static_cast<int>(texte.size()),
                                 static_cast<int>(itemText(a).size() - texte.size()));
    } else {
        ChoisirSansEffacer(-1);
    }
    ViderDependants();
    emit OnChange();
}

void TCComboBox::keyPressEvent(QKeyEvent* event) {
    // With nothing selected, Down goes to the item matching the text instead of letting Qt start
    // from the top of the list. Alt+Down is left to Qt, which opens the list.
    if (event->key() == Qt::Key_Down && !(event->modifiers() & Qt::AltModifier) && currentIndex() < 0) {
        const int trouve = ChercherItem(currentText());
        if (trouve >= 0) {
            setCurrentIndex(trouve);
            event->accept();
            return;
        }
    }
    // Set before the base class handles the key, because textEdited is emitted during that call.
    m_effacement = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                   event->matches(QKeySequence::Cut);
    QComboBox::keyPressEvent(event);
}

void TCComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    BrancherEdition();
    if (m_entre)
        return;
    m_entre = true;
    if (count() == 0)
        RechargerCascade();
}

void TCComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the list or switching windows is not leaving: m_entre stays true, so OnExit is not
    // raised and the return of the focus does not count as a new entry.
    if (!m_entre || event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    m_entre = false;
    if (m_ignoreCase && isEditable()) {
        int egal = -1;
        for (int i = 0; i < count() && egal < 0; ++i)
            if (Egaux(itemText(i), currentText()))
                egal = i;
        // Only a whole match counts here, not a beginning. The text stays as typed: "nord" selects
        // "NORD" but still reads "nord".
        ChoisirSansEffacer(egal);
    }
    emit OnExit();
}

void TCComboBox::showPopup() {
    RechargerCascade();
    QComboBox::showPopup();
}

void TCComboBox::RechargerCascade() {
    QSqlQuery* requete = m_listSource;
    TCComboBox* parent = m_parentCombo;
    if (!parent || !requete || !RequeteConnectee(*requete) || !RequetePreparee(*requete))
        return;
    // A change in the parent has emptied this list, so the position is then -1 and nothing is
    // restored. Otherwise the same query is read again and the position is put back if it still
    // exists.
    const int selection = currentIndex();
    requete->finish();
    const QString nomParent = parent->objectName();
    for (const QString& nom : ParametresRequete(*requete)) {
        if (nom.compare(nomParent, Qt::CaseInsensitive) != 0 || parent->currentIndex() < 0)
            continue;
        const TLigneCombo* ligne = parent->LigneCombo(parent->currentIndex());
        const QString valeur = ligne ? ligne->ID : parent->currentText();
        const QString marque = QLatin1Char(':') + nom;
        // The value bound so far tells the parameter's type. For an integer one, "42" is bound as
        // 42, while "A12" shows the message and binds -1; any other type receives the identifier
        // as text.
        if (EstEntier(requete->boundValue(marque))) {
            bool entier = false;
            const int id = valeur.toInt(&entier);
            if (!entier)
                AfficherErreur(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(valeur));
            requete->bindValue(marque, entier ? id : -1);
        } else {
            requete->bindValue(marque, valeur);
        }
    }
    // The items are still untouched at this point, so a failed run leaves the old list in place.
    if (!requete->exec()) {
        AfficherErreur(requete->lastError().text());
        return;
    }
    RemplirListe();
    requete->finish();
    if (selection >= 0 && selection < count())
        setCurrentIndex(selection);
    // Matches the text in the edit against the new list, then empties this combo's own dependants
    // and raises OnChange.
    Traiter(true);
}
