/*
 * Runs the chat's common-replies popup and its two requests. addNormalTextDetail() replaces any
 * earlier popup with a new ShowMyReplyView over the chat, wires its choice to fill the chat's
 * input and its delete to deleteNormalText(), then asks for the list through getDataWithView(). A
 * deletion passes a confirmation alert into sendDeletion(), which m_deleting keeps to one at a
 * time; after success a toast runs and only then is the list asked for again. Every asynchronous
 * callback first locks the chat's weak self and does nothing once it has gone; the ones that use
 * `this` rely on that check.
 */
#include "messages/ChatCommonReplies.h"

#include "messages/SendPrivateMessagesViewController.h"
#include "messages/ShowMyReplyView.h"
#include "platform/core/ModelMapper.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"

#include <QJsonValue>

ChatCommonReplies::ChatCommonReplies(SendPrivateMessagesViewController& chat)
    : m_chat(chat)
{
}

void ChatCommonReplies::addNormalTextDetail()
{
    // The input gives up focus before the popup opens over the chat.
    if (TextView* input = m_chat.mainTextView())
        input->resignFirstResponder();
    QWidget* chatView = m_chat.view();
    // An earlier popup is scheduled for deletion rather than reused, so m_replyView always names
    // the newest one.
    if (m_replyView)
        m_replyView->deleteLater();
    auto* popup = new ShowMyReplyView(chatView->rect(), chatView);
    m_replyView = popup;
    // Choosing a reply replaces the input's whole text.
    popup->NextViewControllerBlock = [this](const QString& text) {
        if (TextView* input = m_chat.mainTextView())
            input->setText(text);
    };
    popup->PreViewControllerBlock = [this](const QString& replyId) { deleteNormalText(replyId); };
    popup->show();
    popup->raise();
    getDataWithView(popup);
}

void ChatCommonReplies::getDataWithView(ShowMyReplyView* view)
{
    const auto chat = m_chat.weakSelf();
    QPointer<ShowMyReplyView> popup(view);
    ApiRequest::get(
        ApiRequest::baseUrl(), QString::fromLatin1(kListPath), ApiRequest::sessionParams(),
        [chat, popup](const QJsonObject& answer) {
            // Both the chat and this very popup must still exist; an answer for a popup already
            // replaced is dropped.
            if (!chat.lock() || !popup)
                return;
            const QString status = answer.value(QStringLiteral("status")).toString();
            // status is compared as the strings "true" and "false"; any other value, or none,
            // leaves the popup as it is.
            if (status == QLatin1String("true"))
                popup->showList(ModelMapper::list<NormalTextModel>(answer.value(QStringLiteral("data"))));
            else if (status == QLatin1String("false"))
                popup->showHint();
        },
        [chat](const HttpError&) {
            // The failure is shown on the chat even when the popup has gone.
            if (auto screen = chat.lock())
                screen->showNetworkFailure();
        });
}

void ChatCommonReplies::deleteNormalText(const QString& replyId)
{
    auto alert = AlertController::create(QStringLiteral("确定删除该常用语吗？"), {});
    const auto chat = m_chat.weakSelf();
    alert->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    // The action uses `this` only after confirming the chat still exists.
    alert->addAction(QStringLiteral("删除"), AlertAction::Style::Default, [this, chat, replyId] {
        if (chat.lock())
            sendDeletion(replyId);
    });
    m_chat.presentViewController(alert, true);
}

void ChatCommonReplies::sendDeletion(const QString& replyId)
{
    // A second "删除" while a deletion or its toast is pending sends nothing and shows nothing.
    if (m_deleting)
        return;
    m_deleting = true;
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("id"), replyId);
    const auto chat = m_chat.weakSelf();
    ApiRequest::get(
        ApiRequest::baseUrl(), QString::fromLatin1(kDeletePath), params,
        [this, chat](const QJsonObject& answer) {
            auto screen = chat.lock();
            if (!screen)
                return;
            // A refused deletion frees the flag at once, with no message and no new list.
            if (!ApiResponse::isSuccess(answer)) {
                m_deleting = false;
                return;
            }
            // The deleted reply shows until the list comes again: the next deletion waits for
            // the toast. The list is asked for again for the popup kept, shown or not.
            Toast::showText(screen->view(), ApiResponse::message(answer), 1.0, [this, chat] {
                if (!chat.lock())
                    return;
                // Cleared only after the one-second toast, so no deletion starts while the stale
                // list still shows.
                m_deleting = false;
                // When the popup has been deleted, only the flag is reset.
                if (m_replyView)
                    getDataWithView(m_replyView.data());
            });
        },
        [this, chat](const HttpError&) {
            // With the chat gone, nothing is reset or shown.
            if (auto screen = chat.lock()) {
                m_deleting = false;
                screen->showNetworkFailure();
            }
        });
}
