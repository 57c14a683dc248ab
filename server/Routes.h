#pragma once
class Router;
// Every route of the service, registered on one router.
void registerRoutes(Router& router);
