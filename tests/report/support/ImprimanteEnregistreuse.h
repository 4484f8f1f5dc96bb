#pragma once

#include <Imprimante.h>

#include <QString>
#include <QStringList>

#include <memory>

// A printer that counts as a real one: it records each job (its name and its pages' texts) and
// answers as a printer whose job completed, or as the outcome the test gives: a user who cancelled the
// print dialog, a job written to a file, a printer that failed.
class TImprimanteEnregistreuse final : public IImprimante {
public:
    struct TTravail {
        QString nomDocument;
        int pages = 0;
        QStringList textesPremierePage;
    };

    TResultatImpression imprimer(const TDocumentRapport& document, QWidget* parent) override;

    static constexpr auto Imprime = TResultatImpression::TEtat::Imprime;
    TResultatImpression reponse{Imprime, {}};
    QList<TTravail> travaux; // the jobs that reached the printer or the file
};

// Installs a recording printer for the scope of a test and puts the previous one back.
class TInstallationImprimante {
public:
    TInstallationImprimante();
    ~TInstallationImprimante();
    TInstallationImprimante(const TInstallationImprimante&) = delete;
    TInstallationImprimante& operator=(const TInstallationImprimante&) = delete;

    TImprimanteEnregistreuse& imprimante() { return *m_imprimante; }

private:
    TImprimanteEnregistreuse* m_imprimante;
    std::unique_ptr<IImprimante> m_precedente;
};
