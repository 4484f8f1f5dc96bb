#include "support/ImprimanteEnregistreuse.h"
#include "support/SourceLignes.h"

#include <ApercuRapport.h>
#include <Rapport.h>

#include <QApplication>
#include <QPushButton>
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
        installation.imprimante().annuler = true;
        cliquer(apercu, u"btImprimer"_s);
        EXPECT_FALSE(module.imprime);
        installation.imprimante().annuler = false;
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

    installation.imprimante().annuler = true;
    module.rapport.imprimer();
    EXPECT_FALSE(module.imprime);
}

} // namespace
