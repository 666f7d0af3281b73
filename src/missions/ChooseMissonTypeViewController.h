#pragma once

#include "models/missions/MissionTypeModel.h"
#include "shell/BaseviewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QRectF>

class Button;

// The mission types the server offers, five buttons to a row. One tap on a type chooses it and
// opens the compose screen for the kind given by the home tab; "确定" does the same for the type
// chosen last.
class ChooseMissonTypeViewController : public BaseviewController {
public:
    int missionTpye() const { return m_missionTpye; }
    void setMissionTpye(int kind) { m_missionTpye = kind; }

    const QList<MissionTypeModel>& mainArray() const { return m_mainArray; }
    QWidget* mainView() const { return m_mainView.data(); }
    int index() const { return m_index; }
    int numberSelected() const { return m_numberSelected; }
    // The type buttons, in list order.
    QList<Button*> typeButtons() const;

    // Loads the types.
    void loadTypes();
    // A type button.
    void typeTapped(Button* button);
    // "确定": opens the compose screen for the chosen type.
    void sure();

    // The frame of type button i on a screen `width` wide.
    static QRectF buttonFrame(int index, int width);

protected:
    void viewDidLoad() override;

private:
    void showTypes(const QJsonObject& answer);

    int m_missionTpye = 1;
    QList<MissionTypeModel> m_mainArray;
    QPointer<QWidget> m_mainView;
    QList<QPointer<Button>> m_buttons;
    int m_index = 0;
    int m_numberSelected = 0;
};
