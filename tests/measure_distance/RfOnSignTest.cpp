// The RF ON sign of the measurement screens, drawn when first shown and
// shared by every screen.
#include "measure/distance/frm_CLoss.h"
#include "measure/distance/frm_DTX.h"
#include "measure/distance/frm_PIMvsDistance.h"
#include "measure/distance/frm_RLossVsDistance.h"
#include "measure/pim/frm_PIMvsTime.h"
#include "toolkit/Pictures.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

// Building the screens draws no picture; the first sign painted draws the
// RF ON picture (unless an earlier screen of this process did), and every
// other screen's sign shows those same pixels without drawing again.
TEST(RfOnSign, DrawnWhenFirstShownAndSharedByTheScreens)
{
    const int before = PIC_PicturesDrawn();
    frm_CLoss closs;
    frm_RLossVsDistance rloss;
    frm_DTX dtx;
    frm_PIMvsDistance pimVsDistance;
    frm_PIMvsTime pimVsTime;
    EXPECT_EQ(PIC_PicturesDrawn(), before);
    QLabel* const signs[] = {closs.PIC_RF_On, rloss.PIC_RF_On, dtx.PIC_RF_On, pimVsDistance.PIC_RF_On,
                             pimVsTime.PIC_RF_On};
    for (QLabel* sign : signs)
        EXPECT_TRUE(sign->pixmap().isNull()) << sign->window()->objectName().toStdString();

    (void)closs.PIC_RF_On->grab();
    const QPixmap picture = closs.PIC_RF_On->pixmap();
    ASSERT_EQ(picture.size(), QSize(150, 80));
    EXPECT_EQ(picture.toImage().pixelColor(3, 3), QColor(220, 0, 0));
    const int drawn = PIC_PicturesDrawn();
    EXPECT_LE(drawn - before, 1);
    for (QLabel* sign : signs) {
        (void)sign->grab();
        EXPECT_EQ(sign->pixmap().cacheKey(), picture.cacheKey()) << sign->window()->objectName().toStdString();
    }
    EXPECT_EQ(PIC_PicturesDrawn(), drawn);
}
