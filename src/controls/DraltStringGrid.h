#pragma once

#include "Montant.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>

#include <any>
#include <memory>
#include <vector>

class QSqlQuery;
class QToolButton;
class TDraltStringGrid;
class TGridColumns;

enum TGridColumnType { ctString, ctInteger, ctFloat, ctBoolean };
enum TColumnStyle { csSimple, csPickList };
enum TMoveTabKey { tkReturn, tkTab };

// One column definition of the grid: title, width, alignment, data type and whether it can be edited.
// A change of the caption, alignment or width is applied to the grid at once.
class TGridColumn {
public:
    explicit TGridColumn(TGridColumns* collection = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString Field() const { return m_field; }
    void setField(const QString& field) { m_field = field; }
    TGridColumnType ColumnType() const { return m_type; }
    void setColumnType(TGridColumnType type) { m_type = type; }
    TColumnStyle ColumnStyle() const { return m_style; }
    void setColumnStyle(TColumnStyle style) { m_style = style; }
    QStringList PickList() const { return m_pickList; }
    void setPickList(const QStringList& entrees) { m_pickList = entrees; }
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    int Width() const { return m_width; }
    void setWidth(int width); // 0 or -1 hides the column
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool CanCreate() const { return m_canCreate; }
    void setCanCreate(bool canCreate) { m_canCreate = canCreate; }

    // Copies alignment, width, style, type, read-only flag and caption (not the field, the pick list or
    // CanCreate).
    void Assign(const TGridColumn& source);

private:
    friend class TGridColumns;
    void Modifiee();

    TGridColumns* m_collection;
    QString m_caption;
    QString m_field;
    TGridColumnType m_type = ctString;
    TColumnStyle m_style = csSimple;
    QStringList m_pickList;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_width;
    bool m_readOnly = false;
    bool m_canCreate = false;
};

// The column definitions of a grid (or a free-standing set to assign to one).
class TGridColumns {
public:
    explicit TGridColumns(TDraltStringGrid* grille = nullptr) : m_grille(grille) {}
    TGridColumns(const TGridColumns&) = delete;
    TGridColumns& operator=(const TGridColumns&) = delete;

    TGridColumn& Add();
    TGridColumn& AjouterColonne(const QString& caption, const QString& field, bool readOnly, int width,
                                TGridColumnType type, Qt::Alignment alignment);
    TGridColumn& GetItem(int index) const { return *m_colonnes.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(m_colonnes.size()); }
    void Clear();
    void Assign(const TGridColumns& source);
    int IndexOf(const TGridColumn* colonne) const;

private:
    friend class TGridColumn;
    void ColonneModifiee(const TGridColumn* colonne);
    void CollectionModifiee();

    TDraltStringGrid* m_grille;
    std::vector<std::unique_ptr<TGridColumn>> m_colonnes;
};

// The pop-up list of a pick-list column: typed characters gather into a search text (at most 32
// characters, restarted after two seconds without a key) that selects the first entry beginning with it.
class TPopupListbox : public QListWidget {
    Q_OBJECT
public:
    explicit TPopupListbox(QWidget* parent = nullptr);

    QString TexteRecherche() const { return m_recherche; }

signals:
    void Fermee(bool accepter);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Fermer(bool accepter);

    QString m_recherche;
    QElapsedTimer m_derniereTouche;
    bool m_fermee = false;
};

// The in-cell editor: filters the characters a typed column accepts, hands the move keys and the arrows
// to its grid, and offers the drop-down list of pick-list columns.
class TGridInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    TGridInplaceEdit(TDraltStringGrid* grille, int colonne, QWidget* parent);

    bool ListeOuverte() const { return m_liste != nullptr; }
    TPopupListbox* Liste() const { return m_liste; }
    QToolButton* BoutonListe() const { return m_bouton; }
    void OuvrirListe();
    void FermerListe(bool accepter);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void BasculerListe();

    TDraltStringGrid* m_grille;
    int m_colonne;
    QToolButton* m_bouton = nullptr;
    QPointer<TPopupListbox> m_liste;
};

// The grid in which screens show and edit rows of values not bound to a dataset: a title row (row 0, the
// column captions) above data rows numbered from 1, typed columns, totals, and a keyboard that moves only
// through editable columns (Return goes to the next editable cell; an empty row disappears).
//
// Screens address cells as the rest of the application does, row 0 being the titles: Cells(c, r),
// RowCount() (titles included), Row() and Col(). Each cell may hold an object of any type; the grid owns it
// and frees it with its row, when it is emptied and when it is destroyed.
class TDraltStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TDraltStringGrid(QWidget* parent = nullptr);
    ~TDraltStringGrid() override;

    // Cells, rows and columns, row 0 being the title row.
    QString Cells(int colonne, int ligne) const;
    void setCells(int colonne, int ligne, const QString& texte);
    int RowCount() const { return rowCount() + 1; }
    void setRowCount(int lignes); // at least 2: the title row and one data row
    int ColCount() const { return columnCount(); }
    int Row() const;
    int Col() const;
    void FocusCell(int colonne, int ligne); // makes the cell current without any check
    int ColWidths(int colonne) const { return columnWidth(colonne); }

    template <class T> void setObjects(int colonne, int ligne, std::shared_ptr<T> objet) {
        Objet(colonne, ligne) = std::move(objet);
    }
    template <class T> T* Objects(int colonne, int ligne) const {
        const std::any* objet = ObjetLu(colonne, ligne);
        if (!objet)
            return nullptr;
        const auto* pointeur = std::any_cast<std::shared_ptr<T>>(objet);
        return pointeur ? pointeur->get() : nullptr;
    }
    void LibererObjet(int colonne, int ligne);

    TGridColumns& Columns() { return m_colonnes; }
    const TGridColumns& Columns() const { return m_colonnes; }
    void setColumns(const TGridColumns& colonnes);
    TGridColumn& GetColumn(int index) const { return m_colonnes.GetItem(index); }

    TMoveTabKey MoveTabKey() const { return m_moveTabKey; }
    void setMoveTabKey(TMoveTabKey touche);
    QLabel* LabelTotal() const { return m_labelTotal; }
    void setLabelTotal(QLabel* label) { m_labelTotal = label; }

    virtual void CelluleSuivante(int colonne, int ligne);
    virtual void PremiereCellule();
    virtual Montant GetValeurCellule(int colonne, int ligne) const;
    virtual void ChargerDataSet(QSqlQuery& requete);
    virtual void MajTotaux();
    virtual Montant SommeColonne(int colonne) const;
    virtual Montant MinColonne(int colonne) const;
    virtual Montant MaxColonne(int colonne) const;
    virtual void Vider();
    virtual void SupprimerLigne(int ligne);
    virtual void InsererLigne(int ligne);

    // The text the cell shows (empty numeric cells are set to "0" when drawn).
    QString TexteAffiche(int colonne, int ligne) const;
    // Whether the keyboard or the mouse may make this cell current.
    bool CelluleSelectionnable(int colonne) const;
    // Whether a character typed in that column reaches the cell.
    bool CaractereAccepte(int colonne, QChar caractere) const;

    // Re-applies every column definition (titles and widths).
    void AppliquerColonnes();

signals:
    // Raised when the current cell (colonne, ligne) is about to be left; clear peutChanger to stay.
    void OnCellChange(int colonne, int ligne, bool& peutChanger);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    friend class TGridColumns;
    friend class TGridInplaceEdit;
    friend class TDelegueGrille;

    // The definition of a column, or a plain one for the column a grid without definitions keeps.
    const TGridColumn& Definition(int colonne) const;
    std::any& Objet(int colonne, int ligne);
    const std::any* ObjetLu(int colonne, int ligne) const;
    QTableWidgetItem* Element(int colonne, int ligne);
    void AppliquerColonne(int index);
    bool QuitterCellule(); // OnCellChange for the current cell
    void AllerA(int colonne, int ligne);
    void ToucheDeplacement();
    void ColonneVoisine(bool versLaDroite);
    void FermerEditeur();
    bool EstDansLaGrille(const QWidget* widget) const;
    void QuitterGrille();
    int DerniereColonne() const { return columnCount() - 1; }
    Montant Extreme(int colonne, bool plusGrand) const; // the least or greatest value of the data rows
    bool LigneVide(int ligne) const { return Cells(0, ligne).isEmpty(); }
    void RemplirZerosVisibles();

    TGridColumns m_colonnes;
    TMoveTabKey m_moveTabKey = tkReturn;
    QPointer<QLabel> m_labelTotal;
    bool m_premiereCelluleFaite = false;
};
