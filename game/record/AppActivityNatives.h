#pragma once
// The game's native entries that the host application calls, named as a phone host's runtime
// looks them up ("Java_" + the host class path with '_' for '/' + "_" + the method). They may
// be called on any host thread: each only queues its work on the main thread through the
// scheduler's queue, so the record is touched on the main thread only.

extern "C" {

/** A share succeeded: CGameRecordDataMgr::onShareSucCallBack runs at step 2 of the next frame.
 *  env and thiz are the host runtime's (unused on the desktop, may be null). Without a running
 *  director nothing happens. */
void Java_org_vrdm_hopla_AppActivity_onShareSuc(void* env, void* thiz);
}
