/*
 * Exports the accounts' non-zero balances to two DBF files and packs them into one zip. Transferer
 * runs the steps in the only order that works: ChargerSoldes fills Soldes, CreerFichiers prepares
 * the folder and creates the two tables, RemplirFichiers writes the records, and Zipper packs the
 * files. The tables are empty optionals until CreerFichiers has run. A local guard object clears
 * the working folder on every way out.
 */
#include "UdmBilanSortie.h"

#include "Exceptions.h"
#include "Horloge.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "Zip.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The classes handed over; the links between budgets (185...) stay behind.
const QStringList Classes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("8")};
const QString Liaisons = QStringLiteral("185");

// Empties and removes the working folder when the transfer ends, however it ends.
class TNettoyageDossier {
public:
    explicit TNettoyageDossier(QString dossier) : m_dossier(std::move(dossier)) {}
    ~TNettoyageDossier() {
        // The folder is emptied first because rmdir removes only an empty one.
        if (QFileInfo(m_dossier).isDir() && ViderRepertoire(m_dossier))
            QDir().rmdir(m_dossier);
    }
    // A copy would empty the folder when destroyed, while the transfer may still be using it.
    TNettoyageDossier(const TNettoyageDossier&) = delete;
    TNettoyageDossier& operator=(const TNettoyageDossier&) = delete;

private:
    QString m_dossier;
};

} // namespace

const QString TdmBilanSortie::FichierEtablissement = QStringLiteral("ETABLIS.DBF");
const QString TdmBilanSortie::FichierBilans = QStringLiteral("BILANS.DBF");

TdmBilanSortie::TdmBilanSortie(QObject* owner) : TdmTavoModIB(owner) {}

QString TdmBilanSortie::DossierTravail() {
    return CheminDossierEtab(EtablissementCourant->Id) + QStringLiteral("/TMP/");
}

QString TdmBilanSortie::CheminPaquet(const QString& dossier) {
    return AjouterBackslash(dossier) + QStringLiteral("BILANSRT_") + EtablissementCourant->Id + u'_' +
           QString::number(AnneeExercice) + QStringLiteral(".zip");
}

bool TdmBilanSortie::ExisteBilanSortie() {
    // The 185 accounts begin with 1, so the exclusion matters for that class alone. The search
    // stops at the first class with a balance.
    for (const QString& classe : Classes)
        if (ExisteSoldeNonNul(classe, classe == QStringLiteral("1") ? Liaisons : QString()))
            return true;
    return false;
}

int TdmBilanSortie::Transferer(const QString& cheminPaquet) {
    ChargerSoldes();
    if (Soldes.isEmpty())
        return 0;
    // Built after the test for no balance, so that an empty transfer leaves the folder alone, and
    // before CreerFichiers, so that a failure there is cleaned up too. It needs its name: an
    // unnamed object would be destroyed at once.
    const TNettoyageDossier nettoyage(DossierTravail());
    CreerFichiers();
    RemplirFichiers();
    // The package is written before the guard's destructor removes the files it is made from.
    return Zipper(cheminPaquet);
}

void TdmBilanSortie::ChargerSoldes() {
    Soldes.clear();
    // The classes in one reading: by account number, the accounts come class after class.
    const QList<TMouvementsCompte> comptes =
        SelectMouvements(TSelectionMouvements::PrefixeNumero, EtablissementCourant->Id, Classes,
                         TFiltreOrigine::Toutes(), {TConditionMouvements::HorsPrefixe, Liaisons});
    for (const TMouvementsCompte& compte : comptes) {
        // A debit of 100 and a credit of 250 give -150, stored as side "C" with the value 150.
        // Accounts that balance to zero are dropped.
        const Montant solde = compte.Debit - compte.Credit;
        if (!solde.estNul())
            Soldes.append({compte.Numero, solde.estNegatif() ? QStringLiteral("C") : QStringLiteral("D"),
                           solde.valeurAbsolue()});
    }
}

void TdmBilanSortie::CreerFichiers() {
    const QString dossier = DossierTravail();
    // Files of an earlier transfer that stopped half-way go first.
    const bool pret = QFileInfo(dossier).isDir() ? ViderRepertoire(dossier) : QDir().mkpath(dossier);
    if (!pret)
        throw Exception(QStringLiteral("Le dossier de travail ne peut pas être préparé : ") + dossier);

    TStructureDbf etablissement;
    etablissement.AjouterCaractere(QStringLiteral("CODETABLIS"), 8);
    etablissement.AjouterNumerique(QStringLiteral("EXERCICE"), 4, 0);
    etablissement.AjouterDate(QStringLiteral("DATE"));
    m_etablis = TTableDbf::Creer(dossier + FichierEtablissement, etablissement);

    TStructureDbf bilans;
    bilans.AjouterCaractere(QStringLiteral("NCMPTE"), 10);
    bilans.AjouterCaractere(QStringLiteral("SOLDE"), 1);
    CreerChampNumDBF(bilans, QStringLiteral("MONTANT"), 3, 15);
    m_bilans = TTableDbf::Creer(dossier + FichierBilans, bilans);
}

void TdmBilanSortie::RemplirFichiers() {
    // Needs the tables made by CreerFichiers. This one gets a single record, which identifies the
    // sender of the balances.
    TEnregistrementDbf& etablissement = m_etablis->Ajouter();
    etablissement.Fixer(QStringLiteral("CODETABLIS"), EtablissementCourant->Id);
    etablissement.Fixer(QStringLiteral("EXERCICE"), qint64{AnneeExercice});
    etablissement.Fixer(QStringLiteral("DATE"), THorloge::Aujourdhui());
    m_etablis->Enregistrer();
    for (const TSoldeCompte& solde : Soldes) {
        TEnregistrementDbf& bilan = m_bilans->Ajouter();
        bilan.Fixer(QStringLiteral("NCMPTE"), solde.Numero);
        bilan.Fixer(QStringLiteral("SOLDE"), solde.Sens);
        bilan.Fixer(QStringLiteral("MONTANT"), solde.Valeur);
    }
    m_bilans->Enregistrer();
}

int TdmBilanSortie::Zipper(const QString& cheminPaquet) {
    const QString dossier = DossierTravail();
    const QStringList fichiers{dossier + FichierEtablissement, dossier + FichierBilans};
    // Both files must be there before the archive is begun, so no package is made with only one of
    // them; the caller then gets 0.
    for (const QString& fichier : fichiers)
        if (!QFileInfo(fichier).isFile())
            return 0;
    // The package takes its name only once complete: a failure leaves the previous one as it was.
    TArchiveZip paquet(cheminPaquet);
    for (const QString& fichier : fichiers)
        paquet.AjouterFichier(fichier);
    paquet.Ecrire();
    return 1;
}
