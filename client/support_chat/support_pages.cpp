// Registration of the support pages.
#include "client/support_chat/support_pages.h"

#include "client/shell/page_registry.h"
#include "client/support_chat/ui_support_chat_list_page_layout.h"

namespace Kelmir::UI::SupportChat {

void RegisterSupportPages() {
    PageRegistry::Register(UIPageType::SUPPORT, BuildUISupportChatListPage);
}

}  // namespace Kelmir::UI::SupportChat
