/*
 * Shows and edits a table of texts in which row 0 is the column titles and row n is row n-1 of the
 * underlying QTableWidget. The definitions in TGridColumns drive the rest: a change there is
 * pushed to the grid, which consults them again when it paints, filters characters or moves. Move
 * keys pressed in the in-cell editor come back to the grid through the delegate or the editor, so
 * the same rules hold with or without an editor open. Moves by the user normally ask OnCellChange
 * first, while AllerA and FocusCell go straight to the cell.
 */
#include "DraltStringGrid.h"

#include "Exceptions.h"
#include "ModeleModule.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

constexpr int LargeurColonneDefaut = 64;
constexpr int HauteurLigneDefaut = 16;
constexpr int LongueurRechercheMax = 32;
constexpr qint64 DelaiRechercheMs = 2000;

// A cell that carries the object the screen attached to it; the object goes with the cell.
class TCelluleGrille : public QTableWidgetItem {
public:
    TCelluleGrille() = default;
    explicit TCelluleGrille(const QTableWidgetItem& autre) : QTableWidgetItem(autre) {}
    // The table clones its prototype when it must create a cell itself, for instance to store an
    // edit in a place that has none; a blank cell of this class is what it needs there, with no
    // object attached.
    QTableWidgetItem* clone() const override { return new TCelluleGrille(); }
    std::any objet;
};

// Number texts are read with '.' as the decimal separator and rounded to 2 decimals.
std::optional<Montant> NombreDeTexte(const QString& texte) {
    const std::optional<Montant> valeur = Montant::depuisTexte(texte);
    if (!valeur)
        return std::nullopt;
    return valeur->arrondi(2);
}

// Columns of these types have their empty cells filled with zeros, are padded for display and can
// be totalled.
bool EstNumerique(TGridColumnType type) {
    return type == ctInteger || type == ctFloat;
}

} // namespace

// ---------------------------------------------------------------------------------------------- columns

TGridColumn::TGridColumn(TGridColumns* collection)
    : m_collection(collection), m_width(LargeurColonneDefaut) {}

// An unchanged value returns early in this setter and the next two, which spares the grid a
// needless update.
void TGridColumn::setCaption(const QString& caption) {
    if (caption == m_caption)
        return;
    m_caption = caption;
    Modifiee();
}

void TGridColumn::setAlignment(Qt::Alignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    Modifiee();
}

void TGridColumn::setWidth(int width) {
    if (width == m_width)
        return;
    m_width = width;
    Modifiee();
}

void TGridColumn::Assign(const TGridColumn& source) {
    m_alignment = source.m_alignment;
    m_width = source.m_width;
    m_style = source.m_style;
    m_type = source.m_type;
    m_readOnly = source.m_readOnly;
    m_caption = source.m_caption;
    Modifiee();
}

void TGridColumn::Modifiee() {
    // A column that belongs to no collection has no grid to tell.
    if (m_collection)
        m_collection->ColonneModifiee(this);
}

TGridColumn& TGridColumns::Add() {
    m_colonnes.push_back(std::make_unique<TGridColumn>(this));
    CollectionModifiee();
    // The columns are held by pointer, so this reference stays good when others are added; Clear
    // and Assign end its life.
    return *m_colonnes.back();
}

TGridColumn& TGridColumns::AjouterColonne(const QString& caption, const QString& field, bool readOnly,
                                          int width, TGridColumnType type, Qt::Alignment alignment) {
    auto colonne = std::make_unique<TGridColumn>(this);
    // The members are written directly rather than by the setters: the column is not in the list
    // yet, and a single CollectionModifiee at the end applies it whole.
    colonne->m_caption = caption;
    colonne->m_field = field;
    colonne->m_readOnly = readOnly;
    colonne->m_width = width;
    colonne->m_type = type;
    colonne->m_alignment = alignment;
    m_colonnes.push_back(std::move(colonne));
    CollectionModifiee();
    return *m_colonnes.back();
}

void TGridColumns::Clear() {
    m_colonnes.clear();
    CollectionModifiee();
}

// The source must be another collection, as this one is emptied before the source is read.
void TGridColumns::Assign(const TGridColumns& source) {
    m_colonnes.clear();
    for (const auto& colonne : source.m_colonnes) {
        m_colonnes.push_back(std::make_unique<TGridColumn>(this));
        // The column is put in the list before its own Assign, which already notifies the grid; an
        // index the table has no column for yet is ignored there, and CollectionModifiee below
        // then sets the count and applies them all.
        m_colonnes.back()->Assign(*colonne);
    }
    CollectionModifiee();
}

int TGridColumns::IndexOf(const TGridColumn* colonne) const {
    for (std::size_t i = 0; i < m_colonnes.size(); ++i)
        if (m_colonnes[i].get() == colonne)
            return static_cast<int>(i);
    // AppliquerColonne ignores -1, so a column that is not in the list changes nothing in the
    // grid.
    return -1;
}

void TGridColumns::ColonneModifiee(const TGridColumn* colonne) {
    if (m_grille)
        m_grille->AppliquerColonne(IndexOf(colonne));
}

void TGridColumns::CollectionModifiee() {
    if (m_grille)
        m_grille->AppliquerColonnes();
}

// ------------------------------------------------------------------------------------------ pop-up list

TPopupListbox::TPopupListbox(QWidget* parent) : QListWidget(parent) {
    setWindowFlags(Qt::Popup);
    // The click that closes the list on the drop-down button must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Return, or Alt with an arrow, closes the list with its current entry and Esc closes it without.
// Plain arrows go on to the list, and printable characters build up a prefix to search for.
void TPopupListbox::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Fermer(true);
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (alt) {
            Fermer(true);
            return;
        }
        break;
    case Qt::Key_Escape:
        m_recherche.clear();
        Fermer(false);
        return;
    // Backspace forgets the whole prefix, not just its last character, and leaves the current
    // entry where it is.
    case Qt::Key_Backspace:
        m_recherche.clear();
        return;
    default:
        break;
    }
    const QString texte = event->text();
    if (texte.isEmpty() || texte.at(0) < QLatin1Char(' ')) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // Keys struck close together add up: "p" then "a" within 2000 ms looks for "pa", while after a
    // longer pause "a" starts a new search. The delay runs from the last key, not from the first.
    if (!m_derniereTouche.isValid() || m_derniereTouche.elapsed() > DelaiRechercheMs)
        m_recherche.clear();
    m_derniereTouche.start();
    if (m_recherche.size() < LongueurRechercheMax)
        m_recherche += texte.left(LongueurRechercheMax - m_recherche.size());
    // The search starts from the top at each key and stops at the first match; without a match the
    // current entry stays.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(m_recherche, Qt::CaseInsensitive)) {
            setCurrentRow(i);
            break;
        }
    }
}

// A release inside the list accepts, even below the last entry, where the current entry is kept; a
// release outside it cancels.
void TPopupListbox::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) {
        if (QListWidgetItem* element = itemAt(event->position().toPoint()))
            setCurrentItem(element);
        Fermer(true);
        return;
    }
    Fermer(false);
}

void TPopupListbox::hideEvent(QHideEvent* event) {
    QListWidget::hideEvent(event);
    // Covers a list hidden by other means than its keys or a release, such as a click elsewhere:
    // that counts as a cancel. After a normal close the flag in Fermer makes this call do nothing.
    Fermer(false);
}

void TPopupListbox::Fermer(bool accepter) {
    if (m_fermee)
        return;
    // Set before hide(), because hide() runs hideEvent, which calls back here; this way Fermee is
    // emitted once, with the first answer.
    m_fermee = true;
    hide();
    emit Fermee(accepter);
}

// ---------------------------------------------------------------------------------------- in-cell editor

TGridInplaceEdit::TGridInplaceEdit(TDraltStringGrid* grille, int colonne, QWidget* parent)
    : QLineEdit(parent), m_grille(grille), m_colonne(colonne) {
    setFrame(false);
    const TGridColumn& definition = grille->Definition(colonne);
    // The button exists only for a writable column with entries to offer; the rest of the class
    // takes a null m_bouton to mean that there is no list.
    if (definition.ColumnStyle() == csPickList && !definition.PickList().isEmpty() &&
        !definition.ReadOnly()) {
        m_bouton = new QToolButton(this);
        m_bouton->setArrowType(Qt::DownArrow);
        m_bouton->setCursor(Qt::ArrowCursor);
        // Without this, a click on the button would take the focus from the edit, and the loss of
        // focus would end the editing.
        m_bouton->setFocusPolicy(Qt::NoFocus);
        connect(m_bouton, &QToolButton::clicked, this, &TGridInplaceEdit::BasculerListe);
        // Keeps the text clear of the button; resizeEvent gives the button this same width.
        setTextMargins(0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
    }
}

void TGridInplaceEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    if (m_bouton) {
        const int largeur = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        m_bouton->setGeometry(width() - largeur, 0, largeur, height());
    }
}

void TGridInplaceEdit::BasculerListe() {
    if (ListeOuverte())
        FermerListe(false);
    else
        OuvrirListe();
}

// Builds a new list at each opening, from the column's entries as they are then. FermerListe
// disposes of it.
void TGridInplaceEdit::OuvrirListe() {
    if (!m_bouton || ListeOuverte())
        return;
    m_liste = new TPopupListbox(this);
    m_liste->setFont(font());
    m_liste->setPalette(palette());
    const QStringList entrees = m_grille->Definition(m_colonne).PickList();
    m_liste->addItems(entrees);
    int largeur = width();
    for (int i = 0; i < m_liste->count(); ++i)
        largeur = std::max(largeur, m_liste->sizeHintForColumn(0) + 2 * m_liste->frameWidth() + 4);
    // The floor of 1 covers a list without rows, whose size hint is negative.
    const int hauteurEntree = std::max(1, m_liste->sizeHintForRow(0));
    const int hauteur = m_liste->count() * hauteurEntree + 4;
    QPoint position = mapToGlobal(QPoint(0, height()));
    // The list drops below the cell unless it would pass the bottom of the screen, in which case
    // it stands above: 5 entries of 16 pixels make 5 * 16 + 4 = 84 pixels, so its top goes 84
    // pixels above the cell.
    if (const QScreen* ecran = screen(); ecran && position.y() + hauteur > ecran->geometry().bottom())
        position = mapToGlobal(QPoint(0, -hauteur));
    m_liste->setGeometry(QRect(position, QSize(largeur, hauteur)));
    // Only an entry equal to the whole text is preselected; a text typed freely leaves the list
    // without that starting point.
    const int courante = static_cast<int>(entrees.indexOf(text()));
    if (courante >= 0)
        m_liste->setCurrentRow(courante);
    connect(m_liste, &TPopupListbox::Fermee, this, &TGridInplaceEdit::FermerListe);
    m_liste->show();
}

void TGridInplaceEdit::FermerListe(bool accepter) {
    if (!m_liste)
        return;
    TPopupListbox* liste = m_liste;
    // Cleared before anything else, so that a call coming back through the hiding or the change of
    // focus finds no list and returns.
    m_liste = nullptr;
    if (accepter && liste->currentItem())
        setText(liste->currentItem()->text());
    // Cut before hide(), since hiding a list that is still open makes it emit Fermee, which would
    // lead back here.
    liste->disconnect(this);
    liste->hide();
    // The deletion is deferred because this may be running inside a signal of the list itself.
    liste->deleteLater();
    setFocus();
}

void TGridInplaceEdit::focusOutEvent(QFocusEvent* event) {
    // Opening the list also takes the focus, with the pop-up reason; closing on that would shut
    // the list as soon as it appears.
    if (event->reason() != Qt::PopupFocusReason)
        FermerListe(false);
    QLineEdit::focusOutEvent(event);
}

// The editor keeps the keys that work within its text and gives the grid those that change cell.
// Left and Right change column only from the matching end of the text with nothing selected;
// elsewhere they move the caret.
void TGridInplaceEdit::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (alt && m_bouton) {
            BasculerListe();
            return;
        }
        m_grille->keyPressEvent(event);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_grille->keyPressEvent(event);
        return;
    case Qt::Key_Left:
        if (cursorPosition() == 0 && !hasSelectedText()) {
            m_grille->ColonneVoisine(false);
            return;
        }
        break;
    case Qt::Key_Right:
        if (cursorPosition() == text().size() && !hasSelectedText()) {
            m_grille->ColonneVoisine(true);
            return;
        }
        break;
    default:
        break;
    }
    // Only printable characters are filtered: Delete, Backspace and the shortcuts must still reach
    // the edit.
    const QString texte = event->text();
    if (!texte.isEmpty() && texte.at(0) >= QLatin1Char(' ') &&
        !m_grille->CaractereAccepte(m_colonne, texte.at(0)))
        return;
    QLineEdit::keyPressEvent(event);
}

// -------------------------------------------------------------------------------------------- delegate

// Draws the cells by the grid's rules, creates the in-cell editor and hands the move keys to the grid.
class TDelegueGrille : public QStyledItemDelegate {
public:
    explicit TDelegueGrille(TDraltStringGrid* grille) : QStyledItemDelegate(grille), m_grille(grille) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // A null editor tells the view that the cell cannot be edited, whichever trigger asked for
        // it.
        if (!m_grille->CelluleSelectionnable(index.column()))
            return nullptr;
        return new TGridInplaceEdit(m_grille, index.column(), parent);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cadre = option;
        initStyleOption(&cadre, index);
        // With its text cleared the style draws only the background, the selection and the focus;
        // the text is drawn further down, as TexteAffiche gives it.
        cadre.text.clear();
        const QStyle* style = cadre.widget ? cadre.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cadre, painter, cadre.widget);

        const int colonne = index.column();
        const Qt::Alignment alignement = m_grille->Definition(colonne).Alignment();
        const int trait = m_grille->showGrid() ? 1 : 0;
        QRect zone = option.rect;
        // The text is centred in the height of a default row, so in a taller row it stays at the
        // top.
        zone.setHeight(m_grille->verticalHeader()->defaultSectionSize());
        if (alignement & Qt::AlignRight)
            zone.setRight(option.rect.right() - 2 * trait - 1);
        else if (!(alignement & Qt::AlignHCenter))
            zone.setLeft(option.rect.left() + trait + 2);
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        painter->drawText(zone, static_cast<int>(alignement | Qt::AlignVCenter) | Qt::TextSingleLine,
                          m_grille->TexteAffiche(colonne, index.row() + 1));
        painter->restore();
    }

protected:
    // Receives the editor's keys before the editor does. The move key must be caught here, as the
    // standard delegate would deal with Return and Tab in its own way; returning true stops it
    // from doing so.
    bool eventFilter(QObject* objet, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* touche = static_cast<QKeyEvent*>(event);
            const bool retour = touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter;
            const bool tab = touche->key() == Qt::Key_Tab || touche->key() == Qt::Key_Backtab;
            if ((retour && m_grille->MoveTabKey() == tkReturn) ||
                (touche->key() == Qt::Key_Tab && m_grille->MoveTabKey() == tkTab)) {
                m_grille->ToucheDeplacement();
                return true;
            }
            if (tab) {
                // Tab is not the move key: it leaves the grid for the next control.
                m_grille->FermerEditeur();
                m_grille->focusNextPrevChild(touche->key() == Qt::Key_Tab);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objet, event);
    }

private:
    TDraltStringGrid* m_grille;
};

// ------------------------------------------------------------------------------------------------ grid

TDraltStringGrid::TDraltStringGrid(QWidget* parent) : QTableWidget(parent), m_colonnes(this) {
    // Cells that the table creates by itself are then able to carry an object too.
    setItemPrototype(new TCelluleGrille());
    setItemDelegate(new TDelegueGrille(this));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(HauteurLigneDefaut);
    verticalHeader()->setDefaultSectionSize(HauteurLigneDefaut);
    horizontalHeader()->setDefaultSectionSize(LargeurColonneDefaut);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(false);
    // One body row, thus a RowCount() of 2 with the titles. The two blank columns that follow are
    // applied to the table as they are added.
    QTableWidget::setRowCount(1);
    m_colonnes.AjouterColonne(QStringLiteral(" "), QString(), false, LargeurColonneDefaut, ctString,
                              Qt::AlignLeft);
    m_colonnes.AjouterColonne(QStringLiteral(" "), QString(), false, LargeurColonneDefaut, ctString,
                              Qt::AlignLeft);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* ancien, QWidget* nouveau) {
        // The new focus is null when the whole application loses it, and that does not count as
        // leaving the grid. The editor and its pop-up list count as inside, since their parents
        // lead back to the grid.
        if (nouveau && EstDansLaGrille(ancien) && !EstDansLaGrille(nouveau))
            QuitterGrille();
    });
}

TDraltStringGrid::~TDraltStringGrid() = default;

// A cell that was never created, or lies outside the table, reads as an empty text.
QString TDraltStringGrid::Cells(int colonne, int ligne) const {
    if (ligne == 0) {
        const QTableWidgetItem* titre = horizontalHeaderItem(colonne);
        return titre ? titre->text() : QString();
    }
    const QTableWidgetItem* cellule = item(ligne - 1, colonne);
    return cellule ? cellule->text() : QString();
}

void TDraltStringGrid::setCells(int colonne, int ligne, const QString& texte) {
    // A position outside the grid is ignored, so a caller that fills rows must add them first, as
    // ChargerDataSet does.
    if (colonne < 0 || colonne >= columnCount() || ligne < 0 || ligne >= RowCount())
        return;
    if (ligne == 0) {
        QTableWidgetItem* titre = horizontalHeaderItem(colonne);
        if (!titre) {
            titre = new QTableWidgetItem();
            setHorizontalHeaderItem(colonne, titre);
        }
        titre->setText(texte);
        return;
    }
    Element(colonne, ligne)->setText(texte);
}

void TDraltStringGrid::setRowCount(int lignes) {
    // The title row is counted in `lignes` but is no row of the table: 5 gives 4 body rows, and 2
    // or less gives one, so a row to type in remains.
    QTableWidget::setRowCount(std::max(2, lignes) - 1);
}

int TDraltStringGrid::Row() const {
    // Without a current cell the answer is the first body row, so that callers always have a row
    // number to work with.
    return currentRow() < 0 ? 1 : currentRow() + 1;
}

int TDraltStringGrid::Col() const {
    return std::max(0, currentColumn());
}

// Neither the read-only state of the column nor OnCellChange is consulted: the screen's code
// decides.
void TDraltStringGrid::FocusCell(int colonne, int ligne) {
    AllerA(colonne, ligne);
}

// Gives the body cell, created if needed, as one that can carry an object. `ligne` must be at
// least 1 and the place must exist in the table, because the cell created here has to be put
// there.
QTableWidgetItem* TDraltStringGrid::Element(int colonne, int ligne) {
    QTableWidgetItem* cellule = item(ligne - 1, colonne);
    if (!dynamic_cast<TCelluleGrille*>(cellule)) {
        // A cell put there through the table's own interface is taken over with its text.
        cellule = cellule ? new TCelluleGrille(*cellule) : new TCelluleGrille();
        // The table takes ownership of the new cell and deletes the one it replaces, which is why
        // the text was copied first.
        setItem(ligne - 1, colonne, cellule);
    }
    return cellule;
}

std::any& TDraltStringGrid::Objet(int colonne, int ligne) {
    // The static cast relies on Element, which returns nothing but a TCelluleGrille. The reference
    // is valid as long as the cell stays in the table.
    return static_cast<TCelluleGrille*>(Element(colonne, ligne))->objet;
}

// Reading creates no cell: a null pointer means a title, a place outside the table or a cell that
// cannot carry an object.
const std::any* TDraltStringGrid::ObjetLu(int colonne, int ligne) const {
    if (ligne < 1)
        return nullptr;
    const auto* cellule = dynamic_cast<const TCelluleGrille*>(item(ligne - 1, colonne));
    return cellule ? &cellule->objet : nullptr;
}

void TDraltStringGrid::LibererObjet(int colonne, int ligne) {
    // The range is checked here because Objet would otherwise try to create the cell.
    if (ligne >= 1 && ligne < RowCount() && colonne >= 0 && colonne < columnCount())
        Objet(colonne, ligne).reset();
}

void TDraltStringGrid::setColumns(const TGridColumns& colonnes) {
    m_colonnes.Assign(colonnes);
}

void TDraltStringGrid::setMoveTabKey(TMoveTabKey touche) {
    m_moveTabKey = touche;
    // When Tab is the move key the view has to receive it as a key; otherwise Tab goes to the next
    // control.
    setTabKeyNavigation(touche == tkTab);
}

void TDraltStringGrid::AppliquerColonnes() {
    // Without any definition the grid keeps one plain column.
    setColumnCount(std::max(1, m_colonnes.Count()));
    for (int i = 0; i < m_colonnes.Count(); ++i)
        AppliquerColonne(i);
}

void TDraltStringGrid::AppliquerColonne(int index) {
    if (index < 0 || index >= columnCount() || index >= m_colonnes.Count())
        return;
    const TGridColumn& colonne = m_colonnes.GetItem(index);
    // This creates the title item if there is none, so the next line can use it without a test.
    setCells(index, 0, colonne.Caption());
    horizontalHeaderItem(index)->setTextAlignment(colonne.Alignment() | Qt::AlignVCenter);
    // A width of zero or less hides the column, and a positive width given later shows it again.
    setColumnHidden(index, colonne.Width() <= 0);
    if (colonne.Width() > 0)
        setColumnWidth(index, colonne.Width());
}

const TGridColumn& TDraltStringGrid::Definition(int colonne) const {
    // Stands in for a column without a definition, so that callers get a valid reference for
    // whatever index they ask for.
    static const TGridColumn sansDefinition;
    return colonne >= 0 && colonne < m_colonnes.Count() ? m_colonnes.GetItem(colonne) : sansDefinition;
}

bool TDraltStringGrid::CelluleSelectionnable(int colonne) const {
    if (colonne < 0 || colonne >= columnCount())
        return false;
    // A hidden column never becomes current: what would be typed there could not be seen.
    return !Definition(colonne).ReadOnly() && !isColumnHidden(colonne);
}

// Judges one character, not the text it ends up in: a '-' passes in any position of a number
// column. A text that turns out to be no number is met later, by TexteAffiche and the totals.
bool TDraltStringGrid::CaractereAccepte(int colonne, QChar caractere) const {
    if (!CelluleSelectionnable(colonne))
        return false;
    switch (Definition(colonne).ColumnType()) {
    case ctInteger:
        return caractere.isDigit() || caractere == QLatin1Char('-');
    case ctFloat:
        return caractere.isDigit() || caractere == QLatin1Char('-') || caractere == QLatin1Char('.');
    default:
        return true;
    }
}

QString TDraltStringGrid::TexteAffiche(int colonne, int ligne) const {
    const QString texte = Cells(colonne, ligne);
    if (ligne == 0)
        return texte;
    const TGridColumnType type = Definition(colonne).ColumnType();
    if (type == ctBoolean)
        return QString();
    if (!EstNumerique(type))
        return texte;
    // An empty number cell is shown as the default amount rather than left blank.
    const std::optional<Montant> valeur = texte.isEmpty() ? Montant() : NombreDeTexte(texte);
    if (!valeur)
        return texte; // not a number: shown as typed rather than as a false figure
    // Padded on the left to 15 characters; a longer figure is kept whole.
    return valeur->versTexte(type == ctInteger ? 0 : 2).rightJustified(15);
}

// Stores "0" in the empty number cells on screen, in the cells themselves and not just in the
// drawing. Rows out of sight are filled when they are scrolled into view, so a long grid does not
// pay for them all at once.
void TDraltStringGrid::RemplirZerosVisibles() {
    if (rowCount() == 0)
        return;
    const int premiere = std::max(0, rowAt(0));
    int derniere = rowAt(viewport()->height() - 1);
    // rowAt gives -1 when the rows end before the bottom of the view; the last row is then the
    // limit.
    if (derniere < 0)
        derniere = rowCount() - 1;
    for (int c = 0; c < columnCount(); ++c) {
        if (!EstNumerique(Definition(c).ColumnType()) || isColumnHidden(c))
            continue;
        for (int r = premiere; r <= derniere; ++r)
            if (Cells(c, r + 1).isEmpty())
                Element(c, r + 1)->setText(QStringLiteral("0"));
    }
}

void TDraltStringGrid::paintEvent(QPaintEvent* event) {
    // Filling a cell asks for another painting, but that one finds the cell no longer empty, so
    // the round ends there.
    RemplirZerosVisibles();
    QTableWidget::paintEvent(event);
}

void TDraltStringGrid::showEvent(QShowEvent* event) {
    QTableWidget::showEvent(event);
    // Only the first showing places the cursor; a grid hidden and shown again keeps its current
    // cell.
    if (!m_premiereCelluleFaite) {
        m_premiereCelluleFaite = true;
        PremiereCellule();
    }
}

bool TDraltStringGrid::QuitterCellule() {
    // Starts as true, so a grid whose signal nobody handles may always move. The handler answers
    // through the reference, hence before the emit returns.
    bool peutChanger = true;
    emit OnCellChange(Col(), Row(), peutChanger);
    return peutChanger;
}

// The one place where the grid sets its current cell itself. It checks the range only: asking
// OnCellChange and avoiding read-only columns is up to the caller.
void TDraltStringGrid::AllerA(int colonne, int ligne) {
    if (ligne < 1 || ligne >= RowCount() || colonne < 0 || colonne >= columnCount())
        return;
    setCurrentCell(ligne - 1, colonne);
}

void TDraltStringGrid::CelluleSuivante(int colonne, int ligne) {
    const int derniereLigne = RowCount() - 1;
    // clamp needs its upper limit to be at least 1; setRowCount and SupprimerLigne see to that by
    // keeping one body row.
    ligne = std::clamp(ligne, 1, derniereLigne);
    bool toutesEnLecture = true;
    for (int c = 0; c < columnCount(); ++c)
        toutesEnLecture = toutesEnLecture && !CelluleSelectionnable(c);
    // In a grid with nothing to edit the cell itself becomes current, without asking OnCellChange;
    // the search below would find nothing.
    if (toutesEnLecture) {
        AllerA(std::max(0, colonne), ligne);
        return;
    }
    bool peutChanger = true;
    emit OnCellChange(colonne, ligne, peutChanger);
    if (!peutChanger)
        return;
    // Goes right, then down, then back to the top: with 3 columns and a last row of 4, cell (2, 4)
    // is followed by (0, 1).
    auto avancer = [&](int& c, int& r) {
        ++c;
        if (c > DerniereColonne()) {
            c = 0;
            ++r;
        }
        if (r > derniereLigne)
            r = 1;
    };
    int c = colonne;
    int r = ligne;
    avancer(c, r);
    // The first cell tried is the mark: coming back to it means a full round without a selectable
    // cell, and the cursor stays put.
    const int departC = c;
    const int departR = r;
    while (!CelluleSelectionnable(c)) {
        avancer(c, r);
        if (c == departC && r == departR)
            return;
    }
    AllerA(c, r);
}

void TDraltStringGrid::PremiereCellule() {
    // Column -1 stands just before the first one, so the first step of CelluleSuivante tries
    // column 0 of row 1. OnCellChange is then emitted with that -1.
    CelluleSuivante(-1, 1);
}

// An empty cell and a text that is no number both give the default amount; callers that must tell
// them apart have to read Cells.
Montant TDraltStringGrid::GetValeurCellule(int colonne, int ligne) const {
    const QString texte = Cells(colonne, ligne);
    if (texte.isEmpty())
        return Montant();
    return NombreDeTexte(texte).value_or(Montant());
}

// Writes the records from row 1 down, over what is there, and adds a row after each one. A grid
// with a RowCount() of 2 that loads three records ends at 5: rows 1 to 3 are filled and row 4 is
// blank, ready for input.
void TDraltStringGrid::ChargerDataSet(QSqlQuery& requete) {
    // A query already executed by the caller is used as it is, from its first record.
    if (!requete.isActive() && !requete.exec())
        throw EMyError::depuis(requete.lastError());
    int ligne = 1;
    for (bool enregistrement = requete.first(); enregistrement;
         enregistrement = TdmModeleModule::Suivant(requete)) {
        const QSqlRecord champs = requete.record();
        for (int c = 0; c < columnCount(); ++c) {
            const QString nom = Definition(c).Field();
            // A column with no field, or whose field the query does not return, is left as it is,
            // so the screen can fill it.
            if (nom.isEmpty())
                continue;
            const int index = champs.indexOf(nom);
            if (index < 0)
                continue;
            const QVariant valeur = champs.value(index);
            const int type = valeur.typeId();
            // Floating values become texts with two decimals and a '.', the form NombreDeTexte
            // reads: 3.14159 is stored as "3.14".
            const QString texte = type == QMetaType::Double || type == QMetaType::Float
                                      ? QString::asprintf("%15.2f", valeur.toDouble()).trimmed()
                                      : valeur.toString();
            // The object belonged to the former content of the cell and must not outlive it.
            Objet(c, ligne).reset();
            setCells(c, ligne, texte);
        }
        setRowCount(RowCount() + 1);
        ++ligne;
    }
    // first() reads the first row: its failure is not an empty result either.
    if (requete.lastError().isValid())
        throw EMyError::depuis(requete.lastError());
    MajTotaux();
}

// Does nothing at this level; it is called at the end of a load and of a row deletion, once the
// rows are in place.
void TDraltStringGrid::MajTotaux() {}

// Adds up the amounts rounded to 2 decimals cell by cell, not the raw texts. Cells that are empty
// or hold no number are passed over, and a column that is not numeric gives the default amount.
Montant TDraltStringGrid::SommeColonne(int colonne) const {
    Montant somme;
    if (!EstNumerique(Definition(colonne).ColumnType()))
        return somme;
    for (int r = 1; r < RowCount(); ++r) {
        const QString texte = Cells(colonne, r);
        if (texte.isEmpty())
            continue;
        if (const std::optional<Montant> valeur = NombreDeTexte(texte))
            somme += *valeur;
    }
    return somme;
}

Montant TDraltStringGrid::MinColonne(int colonne) const {
    return Extreme(colonne, false);
}

Montant TDraltStringGrid::MaxColonne(int colonne) const {
    return Extreme(colonne, true);
}

Montant TDraltStringGrid::Extreme(int colonne, bool plusGrand) const {
    if (!EstNumerique(Definition(colonne).ColumnType()))
        return Montant();
    // Row 1 starts the comparison. The values come from GetValeurCellule, so a cell that is empty
    // or holds no number takes part with the default amount.
    Montant extreme = GetValeurCellule(colonne, 1);
    for (int r = 2; r < RowCount(); ++r) {
        const Montant valeur = GetValeurCellule(colonne, r);
        extreme = plusGrand ? std::max(extreme, valeur) : std::min(extreme, valeur);
    }
    return extreme;
}

void TDraltStringGrid::Vider() {
    const int colonne = currentColumn();
    // Going through zero rows destroys the cells with their objects; the grid's own setRowCount
    // would not go below one body row. The column is noted beforehand because the current cell is
    // lost on the way.
    QTableWidget::setRowCount(0);
    QTableWidget::setRowCount(1);
    if (colonne >= 0)
        AllerA(colonne, 1);
}

void TDraltStringGrid::SupprimerLigne(int ligne) {
    if (ligne < 1 || ligne >= RowCount())
        return;
    // The only body row is emptied instead of removed, so the grid keeps a row to type in.
    if (RowCount() == 2)
        Vider();
    else
        removeRow(ligne - 1);
    MajTotaux();
}

void TDraltStringGrid::InsererLigne(int ligne) {
    // The objects move down with their cells, so that each row keeps its own.
    insertRow(std::clamp(ligne, 1, RowCount()) - 1);
}

void TDraltStringGrid::FermerEditeur() {
    if (auto* editeur = qobject_cast<TGridInplaceEdit*>(indexWidget(currentIndex()))) {
        // The text has to be stored before the editor is closed. NoHint keeps the view from
        // opening another cell by itself.
        commitData(editeur);
        closeEditor(editeur, QAbstractItemDelegate::NoHint);
    }
}

// What the move key does: go to the next selectable cell or, at the end of the last row, open a
// new row.
void TDraltStringGrid::ToucheDeplacement() {
    FermerEditeur();
    const int c = Col();
    const int r = Row();
    bool editableApres = false;
    for (int suivante = c + 1; suivante < columnCount(); ++suivante)
        editableApres = editableApres || CelluleSelectionnable(suivante);
    // A row is added only from the last row, if it is not blank, the current column allows
    // creation and nothing to its right can be edited. With columns 0 to 3 and 3 read-only, the
    // key pressed in column 2 qualifies. The test for a blank row keeps blank rows from piling up.
    if (r == RowCount() - 1 && Definition(c).CanCreate() && !LigneVide(r) && !editableApres) {
        // OnCellChange is asked before the row is added, so a refusal leaves the grid as it was.
        if (!QuitterCellule())
            return;
        setRowCount(RowCount() + 1);
        for (int premiere = 0; premiere < columnCount(); ++premiere) {
            if (CelluleSelectionnable(premiere)) {
                AllerA(premiere, r + 1);
                break;
            }
        }
        return;
    }
    CelluleSuivante(c, r);
}

void TDraltStringGrid::ColonneVoisine(bool versLaDroite) {
    const int c = Col();
    if ((versLaDroite && c >= DerniereColonne()) || (!versLaDroite && c <= 0))
        return;
    // Column 0 is the fallback when that side has no selectable column: Right pressed in column 3,
    // with only a read-only column after it, goes back to column 0 if that one can be selected.
    int cible = 0;
    for (int i = versLaDroite ? c + 1 : c - 1; i >= 0 && i <= DerniereColonne(); i += versLaDroite ? 1 : -1) {
        if (CelluleSelectionnable(i)) {
            cible = i;
            break;
        }
    }
    if (cible == c || !CelluleSelectionnable(cible))
        return;
    // The edit is stored first, so the OnCellChange handler sees the new text in the cell.
    FermerEditeur();
    if (QuitterCellule())
        AllerA(cible, Row());
}

void TDraltStringGrid::keyPressEvent(QKeyEvent* event) {
    const int touche = event->key();
    if (((touche == Qt::Key_Return || touche == Qt::Key_Enter) && m_moveTabKey == tkReturn) ||
        (touche == Qt::Key_Tab && m_moveTabKey == tkTab)) {
        ToucheDeplacement();
        event->accept();
        return;
    }
    if (touche == Qt::Key_Left || touche == Qt::Key_Right) {
        ColonneVoisine(touche == Qt::Key_Right);
        event->accept();
        return;
    }
    // Moving up out of a blank row deletes it, except row 1. An upward key thus takes back a row
    // opened by mistake.
    if ((touche == Qt::Key_Up || touche == Qt::Key_PageUp || touche == Qt::Key_Home) && Row() != 1 &&
        LigneVide(Row())) {
        const int c = Col();
        const int r = Row();
        FermerEditeur();
        SupprimerLigne(r);
        if (r > RowCount() - 1) {
            // The deleted row was the last one: the cursor already stands on the row above it.
            AllerA(c, RowCount() - 1);
            // For Up the deletion has already made the move; passing the key on would climb one
            // row too many. Page Up and Home still have their way to go.
            if (touche == Qt::Key_Up) {
                event->accept();
                return;
            }
        } else {
            // The row below has moved into the place of the deleted one; the cursor is set there
            // so that the key starts from the same row number.
            AllerA(c, r);
        }
    }
    const QString texte = event->text();
    // Typing opens the editor through the base class, so a character the column refuses has to be
    // stopped before that.
    if (!texte.isEmpty() && texte.at(0) >= QLatin1Char(' ') && !CaractereAccepte(Col(), texte.at(0))) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// Cursor keys handled by the base class pass here: Qt proposes a cell, and returning the current
// one cancels the move.
QModelIndex TDraltStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex proposee = QTableWidget::moveCursor(action, modifiers);
    if (!proposee.isValid() || proposee == currentIndex())
        return proposee;
    // The column is tested first, so OnCellChange is not emitted for a move that could not take
    // place anyway.
    if (!CelluleSelectionnable(proposee.column()) || !QuitterCellule())
        return currentIndex();
    return proposee;
}

void TDraltStringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index != currentIndex()) {
        // A refused click still gives the grid the focus but does not reach the base class, which
        // would make the cell current. A click on the current cell is not questioned.
        if (!CelluleSelectionnable(index.column()) || !QuitterCellule()) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
    }
    QTableWidget::mousePressEvent(event);
}

void TDraltStringGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with a button down would move the current cell past the selection rules.
    if (event->buttons() == Qt::NoButton)
        QTableWidget::mouseMoveEvent(event);
}

// Climbs through the parents, which also link a pop-up window to its owner; a null widget gives
// false.
bool TDraltStringGrid::EstDansLaGrille(const QWidget* widget) const {
    for (; widget; widget = widget->parentWidget())
        if (widget == this)
            return true;
    return false;
}

// Drops the blank last row left over from a load or from the move key. When it is the only body
// row, SupprimerLigne empties it and it stays.
void TDraltStringGrid::QuitterGrille() {
    if (LigneVide(RowCount() - 1))
        SupprimerLigne(RowCount() - 1);
}
