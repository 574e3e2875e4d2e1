/*
 * Test doubles that answer message boxes and file dialogs from queues of scripted replies, taken
 * front first. An empty queue yields the request's default button or an empty file name.
 */
#include "core/TestSupport.h"

namespace qlr::test {

MsgAnswer ScriptedMessages::show(QWidget*, const MessageRequest& request)
{
    const MsgAnswer a = script_.isEmpty() ? request.defaultButton : script_.takeFirst();
    // Every shown request is recorded together with the answer it got.
    shown_.append({request, a});
    return a;
}

QString ScriptedFileDialogs::next()
{
    return script_.isEmpty() ? QString() : script_.takeFirst();
}

QString ScriptedFileDialogs::openFile(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
    captions.append(caption);
    return next();
}

QString ScriptedFileDialogs::saveFile(QWidget*, const QString& caption, const QString&,
                                      const QString&)
{
    captions.append(caption);
    return next();
}

}  // namespace qlr::test
