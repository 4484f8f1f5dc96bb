#pragma once

#include "GrilleFeuillet.h"
#include "ModeleModule.h"
#include "TypeDefs.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

// The statements of one correction of an attachment count, each with the named parameter :ID (the key of
// the current list row). Tables and columns are the family's, written in code.
struct TCorrectionPieces {
    QString lireAncien;    // the stored count, locked for the correction: SELECT ... FOR UPDATE
    QString ecrire;        // sets the count to :NB_PIECES_MODIFIE
    QString ecrireParent;  // optional: moves a parent document's count by :NBPIECES - :OLDNBPIECES
    QString lireBordereau; // the number of the row's bordereau; empty: nothing is carried
    QString origine;       // the origin of the bordereaux that carry the difference ('RC', 'MD'...)
};

// The columns of the re-read of the current row that the detail form shows.
struct TChampsInfos {
    QString bordereau;
    QString numero;
    QString service;
    QString compte;
    QString reference;
    QString nbPieces;
    QString montant;
};

// What a family of budget sheets gives the shared data module: its log texts and the class named in their
// locations, its list columns, the columns of the list row that the check reads, the re-read's columns,
// the service parameter and the correction.
struct TDefinitionHisto {
    QString classe;          // "TdmHistoRecettes": the locations of the log lines
    QString erreurGrille;    // the list query failed
    QString erreurSelection; // the service list could not be read
    // A family whose log names the reading of the service rows apart: that text, and the locations of
    // both lines (empty: the family's class).
    QString erreurLectureSelection;
    QString emplacementSelection;
    QString emplacementLectureSelection;
    QString erreurInfos; // the re-read failed
    QVector<TColonneGrille> colonnes;
    QString champId;          // the key of a list row
    QString champNbPieces;    // its attachment count
    QString parametreService; // ":SERVICE_ID", ":SRCODE"
    TChampsInfos infos;
    TCorrectionPieces correction;
    // The payment orders' modules always read the yearly database.
    bool toujoursBasePrincipale = false;
};

// The result of the check of the current row against the database.
enum class TEtatRelecture { ListeVide = -1, Inchange = 0, Modifie = 1, Introuvable = 2 };

// The data module shared by the families of budget sheets: its queries read the imported budget database
// when the session establishment keeps its budget accounting there (COMPTA_BUD 'N'), the yearly database
// otherwise. It holds the list of the window (rows and current row), the service list, the re-read of
// the current row for the detail form, the correction of its attachment count with the difference carried
// to the later bordereaux of the same origin, and the sheet query. A family gives its SQL and texts.
class TdmHistoFeuillet : public QObject {
    Q_OBJECT
public:
    TdmHistoFeuillet(TDefinitionHisto definition, QObject* owner);
    ~TdmHistoFeuillet() override;

    const TDefinitionHisto& Definition() const { return m_definition; }
    bool BaseImportee() const { return m_importee; }

    QSqlQuery tqTravail;
    QSqlQuery tqInfos;
    QSqlQuery tqMAJ;
    QSqlQuery tqEdition;

    // ---- The list
    // Builds and opens the list of the selection (kind 0 every service, 1 the service `cle`). A failure is
    // logged with the family's text and raised; the list stays closed.
    void DefinirRequeteGrilleVisu(int genre, const QString& cle);
    // The list's rows; nullptr while it is closed.
    TModeleGrilleFeuillet* Grille() const { return m_grille; }
    void FermerGrille();
    // The row the window stands on (-1: none); the check and the correction work on it.
    void DefinirLigneCourante(int ligne) { m_ligneCourante = ligne; }
    int LigneCourante() const;
    // The key of the current row; -1 when the list is closed or empty.
    int GetIdCourant() const;
    QVariant ValeurCourante(const QString& champ) const;

    // ---- The service list of "Un service": its text and key per service. A failure is logged and the
    // services read so far are kept.
    QList<std::pair<QString, TObjComboID>> RemplirValeursSelection(int genre);

    // ---- The detail
    // Reads the current row again (tqInfos, on its first row) and compares its attachment count with the
    // list's; the count read is the one the detail shows, which a save then expects to find stored. The
    // failure of the re-read is logged and raised.
    TEtatRelecture InfosOrdreCourantInchangees();
    QVariant ValeurInfos(const QString& champ) const;
    // The correction's statements, in the caller's transaction: the count of the current row, a parent's
    // count when the family has one, and every later bordereau of the same origin and establishment moved
    // by the difference to the count stored now. A stored count other than the one shown (the re-read's,
    // else the list's) was changed by another user meanwhile: EConcurrence, nothing written. Any failure
    // raises EDBMAJImpossible.
    void MajNbPieces(int nouveau);
    // The correction as one unit: the session's journalled transaction around MajNbPieces and, on an
    // imported budget database, a transaction of that connection, the only one that stores anything,
    // committed last: a refusal or failure up to its commit leaves both databases as they were. A failure
    // rolls both back and is raised again.
    void EnregistrerNbPieces(int nouveau);

    // ---- The sheets
    // Builds the sheet query of the selection in tqEdition without opening it; OuvrirEdition runs it.
    void DefinirRequeteEdition(int genre, const QString& cle);
    void OuvrirEdition();

protected:
    // The family's SQL. Every value is a named parameter: :ETABLISSEMENT_ID, the service parameter
    // (with AjouterFiltreService), :ID for the current row.
    virtual QString SqlGrilleVisu(int genre) const = 0;
    virtual QString SqlValeursSelection() const = 0;
    // The re-read of the current row (its kind of source may choose among variants).
    virtual QString SqlInfos() const = 0;
    virtual QString SqlEdition(int genre) const = 0;

    // The reference printed on a re-imputation certificate's lines, "CERT. REIMPUTATION N°" and the
    // certificate's number. The text is made in the tables' character set (latin1), so that the union
    // of the sheet query takes it beside the orders' references.
    static QString CertificatReimputation(const QString& numero);

    // The service condition of a selection: `condition` followed by the service parameter for kind 1,
    // nothing otherwise.
    QString AjouterFiltreService(int genre, const QString& condition) const;

private:
    // The count the user saw of a row: what the re-read of that row found, else what the list holds.
    struct TNbPiecesLu {
        int id;
        int nombre;
    };
    int NbPiecesAffiche(int id) const;
    void Corriger(int nouveau);
    QSqlDatabase Connexion() const;
    TParametresSql Parametres(int genre, const QString& cle) const;
    QString Emplacement(const char* methode) const;
    void JournaliserInformation(const QString& texte, const char* methode) const;

    TDefinitionHisto m_definition;
    bool m_importee = false;
    TModeleGrilleFeuillet* m_grille = nullptr;
    int m_ligneCourante = -1;
    std::optional<TNbPiecesLu> m_relu;
    TParametresSql m_parametresEdition;
};

// What runs between the commit of the session's transaction and the commit of the imported budget
// database in a correction (nothing unless installed: a test's failure there). Returns the previous one.
std::function<void()> InstallerEntreValidations(std::function<void()> etape);
