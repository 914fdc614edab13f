// The lookup windows are created once, hidden, when the module starts and freed by LibExit.
#include "lookup/C_PesquisaGlobal5.h"
#include "module/ModuleLifetime.h"
#include "toolkit/gui/Dialogs.h"

#include <gtest/gtest.h>

#include <QPointer>

TEST(LookupLifetime, CreatedHiddenAtStartAndFreedByLibExit)
{
    toolkit::DialogRecorder messages;  // whatever the data module has to say without settings
    IniciaModulo();
    struct Release {
        ~Release() { FinalizaModulo(); }
    } release;
    ASSERT_NE(F_PesquisaGlobal5, nullptr);
    EXPECT_FALSE(F_PesquisaGlobal5->isVisible());
    const QPointer<QWidget> pesquisa5 = F_PesquisaGlobal5;
    FinalizaModulo();
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_TRUE(pesquisa5.isNull());
}
