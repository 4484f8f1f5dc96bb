/*
 * Runs the list, detail, correction and sheet queries that the families of budget sheets have in
 * common, with the SQL supplied by virtual methods and the definition. The constructor chooses the
 * database once, and every later step follows that choice. Opening the list sets the rows from
 * which the current key and count are taken; a re-read of the current row then replaces the count
 * that a save expects to find. A save locks the stored count, compares it with the expected one
 * and only then writes. The sheet query is prepared in one call and run in another, which binds
 * the parameters kept in between.
 */
#include "UdmHistoFeuillet.h"

#include "ChampsRequete.h"
#include "Exceptions.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QSqlError>
#include <QSqlRecord>

#include <exception>
#include <utility>

namespace {

// The strict comparison leaves out the corrected row's own bordereau. A count corrected from 3 to
// 5 takes a later total of 10 to 10 + 5 - 3 = 12.
const QString ReporterDifference =
    QStringLiteral("UPDATE BORDEREAUX SET TOTAL_NB_PIECES_ANTERIEURS = TOTAL_NB_PIECES_ANTERIEURS"
                   " + :NBPIECES - :OLDNBPIECES"
                   " WHERE NUMERO > :NUMERO AND ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                   " AND UPPER(ORIGINE) = :ORIGINE");

QString EtablissementId() {
    return EtablissementCourant ? EtablissementCourant->Id : QString();
}

std::function<void()>& EntreValidations() {
    // The static is created on first use and handed out by reference, so that
    // InstallerEntreValidations can replace its content.
    static std::function<void()> etape;
    return etape;
}

} // namespace

TdmHistoFeuillet::TdmHistoFeuillet(TDefinitionHisto definition, QObject* owner)
    : QObject(owner), m_definition(std::move(definition)) {
    // Bound for the module's whole life: an establishment keeps its budget accounting where it is.
    m_importee = !m_definition.toujoursBasePrincipale && EtablissementCourant &&
                 EtablissementCourant->ComptaBud == QLatin1Char('N');
    if (m_importee) {
        for (QSqlQuery* requete : {&tqTravail, &tqInfos, &tqMAJ, &tqEdition})
            dmMain->AttacherConnexionLurv(*requete);
    } else {
        dmMain->AttacherDataSets({&tqTravail, &tqInfos, &tqMAJ, &tqEdition});
    }
}

TdmHistoFeuillet::~TdmHistoFeuillet() = default;

std::function<void()> InstallerEntreValidations(std::function<void()> etape) {
    // The previous step is returned so that the caller can put it back afterwards.
    return std::exchange(EntreValidations(), std::move(etape));
}

QSqlDatabase TdmHistoFeuillet::Connexion() const {
    return m_importee ? dmMain->MyDatabaseTavo() : dmMain->MyConnection();
}

QString TdmHistoFeuillet::Emplacement(const char* methode) const {
    return m_definition.classe + QLatin1Char('.') + QString::fromLatin1(methode);
}

void TdmHistoFeuillet::JournaliserInformation(const QString& texte, const char* methode) const {
    if (ServerLogGlobal)
        ServerLogGlobal->AddMsgInfo(texte, Emplacement(methode));
}

QString TdmHistoFeuillet::CertificatReimputation(const QString& numero) {
    // `numero` is an SQL expression, such as a column name, and goes into the statement as it
    // stands; it is not a bound value.
    return QStringLiteral("CONCAT(CONVERT(\"CERT. REIMPUTATION N°\" USING latin1), %1)").arg(numero);
}

QString TdmHistoFeuillet::AjouterFiltreService(int genre, const QString& condition) const {
    // `condition` must end just before the parameter: " AND SR.CODE = " followed by ":SRCODE".
    // Parametres tests the same kind, so the parameter is bound exactly when the condition is
    // present.
    return genre == 1 ? condition + m_definition.parametreService : QString();
}

TParametresSql TdmHistoFeuillet::Parametres(int genre, const QString& cle) const {
    TParametresSql parametres{{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementId()}};
    if (genre == 1)
        parametres.insert(m_definition.parametreService, cle);
    return parametres;
}

// ---- The list

void TdmHistoFeuillet::FermerGrille() {
    // The module is also the model's QObject parent and would delete it at its own end; deleting
    // it here removes it from the parent first. A pointer obtained earlier from Grille() is no
    // longer valid after this.
    delete m_grille;
    m_grille = nullptr;
}

void TdmHistoFeuillet::DefinirRequeteGrilleVisu(int genre, const QString& cle) {
    // Closing first means that a failed query leaves no list, rather than the rows of the previous
    // selection.
    FermerGrille();
    QSqlQuery requete(Connexion());
    try {
        TdmModeleModule::Executer(requete, SqlGrilleVisu(genre), Parametres(genre, cle));
        m_grille = new TModeleGrilleFeuillet(m_definition.colonnes, requete, this);
        // A count re-read under the previous list must not be taken for the one shown in this
        // list, even if the same key comes back.
        m_relu.reset();
    } catch (const Exception&) {
        JournaliserInformation(m_definition.erreurGrille, "DefinirRequeteGrilleVisu");
        throw;
    }
    m_ligneCourante = -1;
}

int TdmHistoFeuillet::LigneCourante() const {
    if (!m_grille || m_grille->rowCount() == 0)
        return -1;
    // A position that is unset or out of range falls back to the first row: with 5 rows, both -1
    // and 5 give 0. A freshly opened list therefore already has a current row.
    return m_ligneCourante < 0 || m_ligneCourante >= m_grille->rowCount() ? 0 : m_ligneCourante;
}

QVariant TdmHistoFeuillet::ValeurCourante(const QString& champ) const {
    const int ligne = LigneCourante();
    return ligne < 0 ? QVariant() : m_grille->Valeur(ligne, champ);
}

int TdmHistoFeuillet::GetIdCourant() const {
    const QVariant id = ValeurCourante(m_definition.champId);
    // Only an invalid variant gives -1, that is no row or no such field; a NULL key would read as
    // 0.
    return id.isValid() ? id.toInt() : -1;
}

// ---- The service list

QList<std::pair<QString, TObjComboID>> TdmHistoFeuillet::RemplirValeursSelection(int genre) {
    QList<std::pair<QString, TObjComboID>> services;
    if (genre != 1)
        return services;
    const auto journaliser = [this](const QString& texte, const QString& emplacement) {
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgInfo(texte, emplacement.isEmpty() ? Emplacement("RemplirValeursSelection")
                                                                     : emplacement);
    };
    const TDefinitionHisto& d = m_definition;
    try {
        // Kind 0 binds the establishment alone, because this statement has no service condition.
        TdmModeleModule::Executer(tqTravail, SqlValeursSelection(), Parametres(0, {}));
    } catch (const Exception&) {
        journaliser(d.erreurSelection, d.emplacementSelection);
        tqTravail.finish();
        return services;
    }
    try {
        // Column 1 is the text and column 0 the key, so SqlValeursSelection must select the key
        // first.
        while (TdmModeleModule::Suivant(tqTravail))
            services.append({DroiteSansBlancs(tqTravail.value(1).toString()),
                             TObjComboID(DroiteSansBlancs(tqTravail.value(0).toString()))});
    } catch (const Exception&) {
        // Without a text of its own for the reading, the family's failure is logged exactly as
        // that of the query.
        if (d.erreurLectureSelection.isEmpty())
            journaliser(d.erreurSelection, d.emplacementSelection);
        else
            journaliser(d.erreurLectureSelection, d.emplacementLectureSelection);
    }
    tqTravail.finish();
    return services;
}

// ---- The detail

TEtatRelecture TdmHistoFeuillet::InfosOrdreCourantInchangees() {
    if (LigneCourante() < 0)
        return TEtatRelecture::ListeVide;
    // The earlier count is forgotten before the query runs, so that after a failure or a missing
    // row NbPiecesAffiche goes back to the list's count.
    m_relu.reset();
    const int id = GetIdCourant();
    try {
        TdmModeleModule::Executer(tqInfos, SqlInfos(), {{QStringLiteral(":ID"), id}});
        if (!TdmModeleModule::Suivant(tqInfos))
            return TEtatRelecture::Introuvable;
    } catch (const Exception&) {
        JournaliserInformation(m_definition.erreurInfos, "InfosOrdreCourantInchangees");
        throw;
    }
    // An empty count reads as 0 on both sides.
    m_relu = TNbPiecesLu{id, ValeurInfos(m_definition.infos.nbPieces).toInt()};
    // The new count is kept even when it differs. If the list holds 3 and the database 5, the
    // result is Modifie and a later save expects to find 5.
    return m_relu->nombre == ValeurCourante(m_definition.champNbPieces).toInt() ? TEtatRelecture::Inchange
                                                                                : TEtatRelecture::Modifie;
}

int TdmHistoFeuillet::NbPiecesAffiche(int id) const {
    // The key is compared because the current row may have changed since the re-read, whose count
    // says nothing about another row.
    return m_relu && m_relu->id == id ? m_relu->nombre : ValeurCourante(m_definition.champNbPieces).toInt();
}

QVariant TdmHistoFeuillet::ValeurInfos(const QString& champ) const {
    const int colonne = tqInfos.record().indexOf(champ);
    return colonne < 0 || !tqInfos.isValid() ? QVariant() : tqInfos.value(colonne);
}

void TdmHistoFeuillet::MajNbPieces(int nouveau) {
    // The exception is held back so that tqMAJ is released on failure as well as on success before
    // it goes on to the caller.
    std::exception_ptr echec;
    try {
        Corriger(nouveau);
    } catch (const EDBMAJImpossible&) {
        echec = std::current_exception();
    } catch (const EConcurrence&) {
        echec = std::current_exception();
    } catch (const std::exception&) {
        // Any other standard exception is replaced, so the caller only has to tell a refused
        // correction from a concurrent change.
        echec = std::make_exception_ptr(EDBMAJImpossible());
    }
    tqMAJ.finish();
    if (echec)
        std::rethrow_exception(echec);
}

void TdmHistoFeuillet::Corriger(int nouveau) {
    const TCorrectionPieces& correction = m_definition.correction;
    const int id = GetIdCourant();
    if (id < 0)
        throw EDBMAJImpossible();
    const TParametresSql cle{{QStringLiteral(":ID"), id}};
    // The stored count, locked: the difference is the one to what another user may have stored.
    TdmModeleModule::Executer(tqMAJ, correction.lireAncien, cle);
    if (!TdmModeleModule::Suivant(tqMAJ))
        throw EDBMAJImpossible(); // the row is gone
    // NULL counts as 0 here just as toInt() makes it 0 in the count shown, so an empty count is
    // not mistaken for a change.
    const int ancien = tqMAJ.isNull(0) ? 0 : tqMAJ.value(0).toInt();
    // The imported database keeps no journal, and the session's transaction began after the count was
    // shown: the count itself tells whether another user stored one meanwhile, on either database.
    if (ancien != NbPiecesAffiche(id))
        throw EConcurrence();
    TdmModeleModule::Executer(tqMAJ, correction.ecrire,
                              {{QStringLiteral(":ID"), id}, {QStringLiteral(":NB_PIECES_MODIFIE"), nouveau}});
    // Both statements that move a total share these two values; each adds its own parameters to a
    // copy, so that neither receives a name it does not use.
    const TParametresSql difference{{QStringLiteral(":NBPIECES"), nouveau},
                                    {QStringLiteral(":OLDNBPIECES"), ancien}};
    if (!correction.ecrireParent.isEmpty()) {
        TParametresSql parametres = difference;
        parametres.insert(QStringLiteral(":ID"), id);
        TdmModeleModule::Executer(tqMAJ, correction.ecrireParent, parametres);
    }
    if (correction.lireBordereau.isEmpty())
        return;
    TdmModeleModule::Executer(tqMAJ, correction.lireBordereau, cle);
    // Without a bordereau there is nothing to carry forward, and the count already written stands.
    if (!TdmModeleModule::Suivant(tqMAJ))
        return;
    TParametresSql parametres = difference;
    parametres.insert(QStringLiteral(":NUMERO"), tqMAJ.value(0).toInt());
    parametres.insert(QStringLiteral(":ETABLISSEMENT_ID"), EtablissementId());
    parametres.insert(QStringLiteral(":ORIGINE"), correction.origine);
    TdmModeleModule::Executer(tqMAJ, ReporterDifference, parametres);
}

void TdmHistoFeuillet::EnregistrerNbPieces(int nouveau) {
    // On an imported budget database every statement of the correction writes there (the session's
    // account cannot): the session's journalled transaction stores nothing, and only its commit may still
    // refuse the correction. It is committed first; the imported commit, the one that stores, comes last,
    // so that whatever fails in between leaves both databases as they were.
    QSqlDatabase importee = m_importee ? dmMain->MyDatabaseTavo() : QSqlDatabase();
    // The key is taken before any work so that the count remembered at the end belongs to the
    // corrected row.
    const int id = GetIdCourant();
    dmMain->StartTrans(true);
    bool importeeOuverte = false;
    try {
        if (m_importee) {
            if (!importee.transaction())
                throw EMyError::depuis(importee.lastError());
            // Set only once the transaction has begun, so that the handler does not roll back one
            // that was refused.
            importeeOuverte = true;
        }
        MajNbPieces(nouveau);
        dmMain->CommitTrans();
        if (importeeOuverte) {
            if (EntreValidations())
                EntreValidations()();
            if (!importee.commit())
                throw EMyError::depuis(importee.lastError());
        }
    } catch (...) {
        if (importeeOuverte)
            importee.rollback();
        try {
            // A failure of the imported commit arrives here after CommitTrans, when the session
            // may have no transaction left to roll back.
            if (dmMain->EnTransaction())
                dmMain->RollbackTrans();
        } catch (const std::exception&) {
            // The failure that stopped the correction is the one to report.
        }
        // The inner handler has ended by now, so this raises the original failure again and not
        // one from the rollback.
        throw;
    }
    // The list still holds the old count. After a save from 3 to 5, a second save of the same row
    // must expect 5, or it would be refused as a concurrent change.
    m_relu = TNbPiecesLu{id, nouveau};
}

// ---- The sheets

void TdmHistoFeuillet::DefinirRequeteEdition(int genre, const QString& cle) {
    tqEdition.finish();
    // The old parameters are replaced only after the preparation succeeds.
    if (!tqEdition.prepare(SqlEdition(genre)))
        throw EMyError::depuis(tqEdition.lastError());
    m_parametresEdition = Parametres(genre, cle);
}

void TdmHistoFeuillet::OuvrirEdition() {
    // Binding on each call lets the same prepared selection be run again.
    for (auto it = m_parametresEdition.cbegin(); it != m_parametresEdition.cend(); ++it)
        tqEdition.bindValue(it.key(), it.value());
    if (!tqEdition.exec())
        throw EMyError::depuis(tqEdition.lastError());
}
