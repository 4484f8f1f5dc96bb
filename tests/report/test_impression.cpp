#include "support/ImprimanteEnregistreuse.h"
#include "support/SourceLignes.h"

#include <ApercuRapport.h>
#include <Rapport.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A document module's use of the report: the flag is cleared before each layout and set when a job to
// a printer completed, as the report-module base does with its printed flag.
struct TModuleExemple {
    TModuleExemple() {
        rapport.nomDocument = u"VZ-Piece 7"_s;
        rapport.legendeApercu = u"Aperçu avant impression du bilan."_s;
        QList<QVariantMap> lignes;
        for (int i = 0; i < 60; ++i)
            lignes.append({{u"LIBELLE"_s, u"Ligne n° %1"_s.arg(i + 1)}});
        rapport.definirSource(sourceDeLignes(lignes));
        rapport.detail().hauteur = mm(8);
        rapport.detail().ajouter<TTexteDonnee>(u"ppDBLibelle"_s, 0, 0, mm(80), u"LIBELLE"_s);
        rapport.avantImpression = [this] {
            imprime = false;
            ++generations;
        };
        rapport.impressionTerminee = [this] {
            imprime = true;
            ++impressionsTerminees;
        };
    }
    TRapport rapport;
    bool imprime = false;
    int generations = 0;
    int impressionsTerminees = 0;
};

// Runs `action` on the preview once it is on screen, then closes it.
void pendantLApercu(std::function<void(TfrmApercuRapport&)> action) {
    auto essai = std::make_shared<std::function<void()>>();
    *essai = [action, essai] {
        auto* apercu = qobject_cast<TfrmApercuRapport*>(QApplication::activeModalWidget());
        if (!apercu) {
            QTimer::singleShot(10, *essai);
            return;
        }
        action(*apercu);
        apercu->findChild<QPushButton*>(u"btFermer"_s)->click();
    };
    QTimer::singleShot(0, *essai);
}

void cliquer(TfrmApercuRapport& apercu, const QString& bouton, int fois = 1) {
    for (int i = 0; i < fois; ++i)
        apercu.findChild<QPushButton*>(bouton)->click();
}

TEST(Impression, UnApercuFermeSansImprimerNeMarqueRien) {
    TInstallationImprimante installation;
    TModuleExemple module;
    module.imprime = true; // left over from an earlier print: the new layout clears it
    bool maximise = false;
    QString legende;
    pendantLApercu([&](TfrmApercuRapport& apercu) {
        maximise = apercu.isMaximized();
        legende = apercu.windowTitle();
        cliquer(apercu, u"btPageSuivante"_s, 2);
        EXPECT_EQ(apercu.pageCourante(), 2);
        cliquer(apercu, u"btDernierePage"_s);
        cliquer(apercu, u"btPageSuivante"_s); // stays on the last page
        EXPECT_EQ(apercu.pageCourante(), module.rapport.generer().nombrePages() - 1);
    });
    module.rapport.imprimer();
    EXPECT_FALSE(module.imprime);
    EXPECT_EQ(module.impressionsTerminees, 0);
    EXPECT_TRUE(installation.imprimante().travaux.isEmpty());
    EXPECT_TRUE(maximise);
    EXPECT_EQ(legende, u"Aperçu avant impression du bilan."_s);
}

TEST(Impression, ChaqueImpressionTermineeDepuisLApercuEstSignalee) {
    TInstallationImprimante installation;
    TModuleExemple module;
    pendantLApercu([](TfrmApercuRapport& apercu) { cliquer(apercu, u"btImprimer"_s, 2); });
    module.rapport.imprimer();
    EXPECT_TRUE(module.imprime);
    EXPECT_EQ(module.impressionsTerminees, 2);
    EXPECT_EQ(module.generations, 1); // printing paints the pages previewed, it does not lay them out again
    const auto& travaux = installation.imprimante().travaux;
    ASSERT_EQ(travaux.size(), 2);
    for (const auto& travail : travaux) {
        EXPECT_EQ(travail.nomDocument, u"VZ-Piece 7"_s);
        EXPECT_GT(travail.pages, 1);
        EXPECT_EQ(travail.textesPremierePage.value(0), u"Ligne n° 1"_s);
    }
}

TEST(Impression, UneImpressionAnnuleeNeCompteQuandMemePasEtLaSuivanteSi) {
    TInstallationImprimante installation;
    TModuleExemple module;
    pendantLApercu([&](TfrmApercuRapport& apercu) {
        installation.imprimante().reponse = {};
        cliquer(apercu, u"btImprimer"_s);
        EXPECT_FALSE(module.imprime);
        installation.imprimante().reponse = {TImprimanteEnregistreuse::Imprime, {}};
        cliquer(apercu, u"btImprimer"_s);
    });
    module.rapport.imprimer();
    EXPECT_TRUE(module.imprime);
    EXPECT_EQ(module.impressionsTerminees, 1);
}

TEST(Impression, UnRapportEnvoyeALImprimanteSansApercu) {
    TInstallationImprimante installation;
    TModuleExemple module;
    module.rapport.peripherique = TPeripherique::Imprimante;
    module.rapport.imprimer();
    EXPECT_TRUE(module.imprime);
    ASSERT_EQ(installation.imprimante().travaux.size(), 1);

    installation.imprimante().reponse = {};
    module.rapport.imprimer();
    EXPECT_FALSE(module.imprime);
}

// ---- The system's printers, through the real print dialog

// Answers the print dialog once it is open: the file entry (the last of the printers, and the only one on
// a machine without printers) with the file name given, then OK.
void imprimerDansUnFichier(const QString& fichier, bool& propose) {
    auto essai = std::make_shared<std::function<void()>>();
    *essai = [=, &propose] {
        auto* dialogue = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialogue) {
            QTimer::singleShot(10, *essai);
            return;
        }
        propose = dialogue->testOption(QAbstractPrintDialog::PrintToFile);
        auto* imprimantes = dialogue->findChild<QComboBox*>(u"printers"_s);
        auto* nom = dialogue->findChild<QLineEdit*>(u"filename"_s);
        if (imprimantes && nom) {
            imprimantes->setCurrentIndex(imprimantes->count() - 1);
            nom->setText(fichier);
        }
        dialogue->accept();
    };
    QTimer::singleShot(0, *essai);
}

// A user without a printer keeps the document in a PDF file; that is no printed document. A file that
// cannot be written is a failure the module is told of, with the file's name.
TEST(ImpressionSysteme, DansUnFichierPdfQuiNeComptePasPourImprime) {
    TModuleExemple module;
    module.rapport.peripherique = TPeripherique::Imprimante;
    QStringList echecs;
    module.rapport.echecImpression = [&echecs](const QString& cause) { echecs << cause; };
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(u"piece 7.pdf"_s);
    bool propose = false;
    imprimerDansUnFichier(pdf, propose);
    module.rapport.imprimer();
    EXPECT_TRUE(propose);
    QFile fichier(pdf);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fichier.read(5).startsWith("%PDF"));
    EXPECT_FALSE(module.imprime);
    EXPECT_EQ(echecs, QStringList());

    const QString impossible = dossier.filePath(u"absent/piece 7.pdf"_s);
    imprimerDansUnFichier(impossible, propose);
    module.rapport.imprimer();
    EXPECT_FALSE(module.imprime);
    EXPECT_EQ(echecs, QStringList{u"le fichier « %1 » n'a pas accepté le document"_s.arg(impossible)});
}

} // namespace
