#pragma once

#include "shell/BaseviewController.h"
#include "wallet/SecurityTextField.h"

#include <QPointer>
#include <QString>

// What the three screens that take a payment password share: a caption, the six-box PIN view
// and the yellow button under it, on a light grey page, titled "修改支付密码". A subclass gives
// the caption, the button's text and action, and the PIN view's height.
class PinStepViewController : public BaseviewController {
public:
    SecurityTextField* pinView() const { return m_pin.data(); }
    // The button's action.
    virtual void submit() = 0;

protected:
    PinStepViewController(QString caption, QString buttonTitle, int pinHeight);
    void viewDidLoad() override;

    // The PIN view's text as a request parameter: left out while nothing has been typed.
    void addPin(QVariantMap& params, const QString& key) const;

    // One submission at a time: true while a request of this screen is out, or its toast runs.
    bool m_busy = false;

private:
    QString m_caption;
    QString m_buttonTitle;
    int m_pinHeight;
    QPointer<SecurityTextField> m_pin;
};
