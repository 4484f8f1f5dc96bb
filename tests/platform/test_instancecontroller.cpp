#include "InstanceController.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(InstanceController, UneSeuleCopieALaFois) {
    QTemporaryDir dossier;
    {
        TInstanceController premiere(QStringLiteral("Murel"), dossier.path());
        ASSERT_TRUE(premiere.PeutDemarrer());
        TInstanceController seconde(QStringLiteral("Murel"), dossier.path());
        EXPECT_FALSE(seconde.PeutDemarrer());
        // Another identifier is another application.
        TInstanceController autre(QStringLiteral("Autre"), dossier.path());
        EXPECT_TRUE(autre.PeutDemarrer());
    }
    TInstanceController apres(QStringLiteral("Murel"), dossier.path());
    EXPECT_TRUE(apres.PeutDemarrer());
}

// A copy that has been running for hours still keeps the next one out.
TEST(InstanceController, VerrouAncienDUneCopieQuiTourne) {
    QTemporaryDir dossier;
    TInstanceController premiere(QStringLiteral("Murel"), dossier.path());
    ASSERT_TRUE(premiere.PeutDemarrer());
    QFile verrou(premiere.FichierVerrou());
    ASSERT_TRUE(verrou.open(QIODevice::ReadWrite));
    ASSERT_TRUE(verrou.setFileTime(QDateTime::currentDateTime().addSecs(-6 * 3600),
                                   QFileDevice::FileModificationTime));
    verrou.close();
    TInstanceController seconde(QStringLiteral("Murel"), dossier.path());
    EXPECT_FALSE(seconde.PeutDemarrer());
}

// A copy that crashed left its lock file behind: the next start is not refused.
TEST(InstanceController, VerrouOrphelin) {
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("Murel.lock"));
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        QLockFile verrou(fichier);
        _exit(verrou.tryLock(0) ? 0 : 1); // ends without releasing, like a crash
    }
    int statut = 0;
    ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    ASSERT_TRUE(QFile::exists(fichier));

    TInstanceController suivante(QStringLiteral("Murel"), dossier.path());
    EXPECT_TRUE(suivante.PeutDemarrer());
}

} // namespace
