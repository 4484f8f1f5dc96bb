#pragma once

#include "Dbf.h"
#include "Montant.h"
#include "UdmTavoModIB.h"

#include <QList>
#include <QString>

#include <optional>

// One exit balance: the account's number as stored, its side ("D" debit, "C" credit) and its amount.
struct TSoldeCompte {
    QString Numero;
    QString Sens;
    Montant Valeur; // positive
};

// The exit balances of the session establishment handed to another application: every account of classes
// 1 to 4 and 8 with a balance (the links between budgets, 185..., left out), in the files "ETABLIS.DBF"
// (the establishment and the year) and "BILANS.DBF" (one record a balance, by class then number), zipped
// as "BILANSRT_<id>_<year>.zip". The files are made in the establishment's working folder
// (DossierTravail), which is removed afterwards. Nothing is written to the database.
class TdmBilanSortie : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmBilanSortie(QObject* owner = nullptr);

    static const QString FichierEtablissement; // "ETABLIS.DBF"
    static const QString FichierBilans;        // "BILANS.DBF"

    // The establishment's working folder of the transfer: its export folder's "TMP", ending with '/'.
    static QString DossierTravail();
    // "BILANSRT_<id>_<year>.zip" in `dossier`.
    static QString CheminPaquet(const QString& dossier);

    // Some account of classes 1 (but 185...), 2, 3, 4 or 8 has a balance.
    bool ExisteBilanSortie();

    QList<TSoldeCompte> Soldes;

    // 1 once the package is written (an earlier one replaced only then), 0 when there is no balance any
    // more; failures are raised. The working folder is removed in every case.
    int Transferer(const QString& cheminPaquet);

    void ChargerSoldes();
    void CreerFichiers();
    void RemplirFichiers();
    int Zipper(const QString& cheminPaquet);

private:
    std::optional<TTableDbf> m_etablis;
    std::optional<TTableDbf> m_bilans;
};
